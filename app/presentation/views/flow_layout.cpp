/*
 * Places layout items in wrapped lines. One routine, arrange(), serves both the height query and
 * the real placement, so the two agree: it groups the non-empty items into lines, then positions
 * them only when asked to apply. The layout owns its items until takeAt() hands one out.
 */
#include "presentation/views/flow_layout.h"

#include <QWidget>

namespace corvina {

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent), gap_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    for (QLayoutItem* item : items_) delete item;
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

// The item leaves the list undeleted, and the caller owns it from here. Null for an index out of
// range lets a loop on takeAt(0) end once the layout is empty.
QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    return item;
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
    return size;
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
    // Lines first, so that each can be centred once its width is known.
    struct Line {
        std::size_t first;
        std::size_t end;
        int width;
        int height;
    };
    std::vector<Line> lines;
    int x = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]->isEmpty()) continue;
        const QSize hint = items_[i]->sizeHint();
        // With width 100, gap 4 and items 48 wide, the second ends at 52 + 48 = 100 and still
        // fits; the third would start at 104 and wraps.
        if (lines.empty() || (x > 0 && x + hint.width() > rect.width())) {
            lines.push_back({i, i, 0, 0});
            x = 0;
        }
        Line& line = lines.back();
        line.end = i + 1;
        line.width = x + hint.width();
        line.height = std::max(line.height, hint.height());
        x += hint.width() + gap_;
    }
    int y = rect.y();
    for (const Line& line : lines) {
        if (apply) {
            int left = rect.x() + (centered_ ? std::max(0, (rect.width() - line.width) / 2) : 0);
            for (std::size_t i = line.first; i < line.end; ++i) {
                if (items_[i]->isEmpty()) continue;
                const QSize hint = items_[i]->sizeHint();
                items_[i]->setGeometry(QRect(QPoint(left, y), hint));
                left += hint.width() + gap_;
            }
        }
        y += line.height + gap_;
    }
    // The loop leaves a gap below the last line too, which is taken off here.
    return lines.empty() ? 0 : y - gap_ - rect.y();
}

}  // namespace corvina
