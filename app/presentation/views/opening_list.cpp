/*
 * Turns opening groups into a flat list of rows and paints them as tiles. The model keeps a
 * pointer to the groups, the indices of those to show and at most one expanded group, and derives
 * its rows from them: a header per shown group, followed by the lines of the expanded one. The
 * delegate holds no list state; it asks the model for the row behind an index and for its
 * expansion and selection, then draws a header or a line. Groups must be set before rows can
 * exist, and a reset or insert/remove signal accompanies each change of the rows.
 */
#include "presentation/views/opening_list.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

#include "presentation/theme/app_theme.h"
#include "presentation/views/dialog_widgets.h"

namespace corvina {

namespace {

// The alpha replaces the one in the theme colour, so 255 is opaque and 20 a tint of about 8%.
QColor accent(int alpha = 255) {
    QColor c = QColor::fromRgba(colors::kAccent);
    c.setAlpha(alpha);
    return c;
}

// The size set here, after text_size::px, overrides whatever size the base font came with.
QFont pixelFont(int px, int weight, bool mono = false) {
    QFont f = mono ? monospaceFont(px) : QFont();
    f.setPixelSize(text_size::px(px));
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

// The up or down chevron of a group's pill.
void drawChevron(QPainter& p, QPointF centre, bool up, const QColor& colour) {
    // Since y grows downwards, the sign of h turns the chevron: with up, h is -2.2, so the ends
    // lie 2.2 below the centre and the tip 2.2 above it.
    const double w = 4.0;
    const double h = up ? -2.2 : 2.2;
    QPainterPath path;
    path.moveTo(centre.x() - w, centre.y() - h);
    path.lineTo(centre.x(), centre.y() + h);
    path.lineTo(centre.x() + w, centre.y() - h);
    p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

}  // namespace

// Only the pointer is kept, so the vector must outlive its use here. The expansion and selection
// are dropped because they refer to groups of the previous vector, and this must happen before
// buildRows, which reads expanded_.
void OpeningListModel::setGroups(const std::vector<EcoOpeningGroup>* groups,
                                 std::vector<int> shown) {
    beginResetModel();
    groups_ = groups;
    expanded_.reset();
    selection_.reset();
    shown_ = std::move(shown);
    rows_ = buildRows();
    endResetModel();
}

// Lowercased once here, as groupTitle compares it with lowercased names. No signal is emitted, so
// set it before setShown, whose reset makes the views read the titles again.
void OpeningListModel::setSearch(const std::string& search) {
    search_ = QString::fromStdString(search).toLower();
}

// Shows why a group matched: if neither its name nor its code contains the search, the first line
// whose full name does lends its title. Searching "najdorf" in a group named "Sicilian Defence"
// thus gives the full name of its first Najdorf line. Without such a line the group's name
// remains.
QString OpeningListModel::groupTitle(int index) const {
    const EcoOpeningGroup& g = group(index);
    const QString name = QString::fromStdString(g.name);
    if (search_.isEmpty() || name.toLower().contains(search_) ||
        QString::fromStdString(g.eco).toLower().contains(search_))
        return name;
    for (const EcoOpening& line : g.openings) {
        const QString full = QString::fromStdString(line.name);
        if (full.toLower().contains(search_)) return full;
    }
    return name;
}

// The expansion survives filtering: an expanded group left out of shown loses its rows but gets
// its lines back once it is shown again.
void OpeningListModel::setShown(std::vector<int> shown) {
    beginResetModel();
    shown_ = std::move(shown);
    rows_ = buildRows();
    endResetModel();
}

// A header has line -1. With groups 4 and 7 shown and 7 expanded with three lines, the rows are
// {4,-1}, {7,-1}, {7,0}, {7,1}, {7,2}. A group with a single line gets no line rows.
std::vector<OpeningListModel::Row> OpeningListModel::buildRows() const {
    std::vector<Row> rows;
    if (groups_ == nullptr) return rows;
    rows.reserve(shown_.size());
    for (const int g : shown_) {
        rows.push_back({g, -1});
        const auto& lines = group(g).openings;
        if (expanded_ == g && lines.size() > 1) {
            for (int i = 0; i < static_cast<int>(lines.size()); ++i) rows.push_back({g, i});
        }
    }
    return rows;
}

// Finds the header, not the lines under it; -1 when the group is filtered out.
int OpeningListModel::rowOfGroup(int group) const {
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (rows_[r].group == group && rows_[r].line < 0) return static_cast<int>(r);
    }
    return -1;
}

// True only if line rows really are in the list, which setExpanded relies on before it removes or
// inserts them.
bool OpeningListModel::showsLines(int g) const {
    return expanded_ == g && group(g).openings.size() > 1 && rowOfGroup(g) >= 0;
}

// Collapses the old group before opening the next, so one group at most is open. With three groups
// of three lines and group 0 open, opening group 2 first removes rows 1 to 3; its header moves
// from row 5 to row 2 and its lines go in as rows 3 to 5.
void OpeningListModel::setExpanded(std::optional<int> next) {
    if (next == expanded_) return;
    if (expanded_ && showsLines(*expanded_)) {
        const int at = rowOfGroup(*expanded_);
        const int count = static_cast<int>(group(*expanded_).openings.size());
        // Qt takes the last row inclusively, while the end given to erase is exclusive, hence the
        // extra 1 below.
        beginRemoveRows({}, at + 1, at + count);
        rows_.erase(rows_.begin() + at + 1, rows_.begin() + at + 1 + count);
        expanded_.reset();
        endRemoveRows();
        // The header is repainted too, since its chevron and tint depend on the expansion.
        changed(at);
    }
    // Must precede showsLines, which answers true only for the group in expanded_.
    expanded_ = next;
    if (next && showsLines(*next)) {
        // Looked up after the removal above, which may have moved this header up.
        const int at = rowOfGroup(*next);
        const int count = static_cast<int>(group(*next).openings.size());
        beginInsertRows({}, at + 1, at + count);
        std::vector<Row> lines;
        for (int i = 0; i < count; ++i) lines.push_back({*next, i});
        rows_.insert(rows_.begin() + at + 1, lines.begin(), lines.end());
        endInsertRows();
        changed(at);
    }
}

// The guard avoids asking for row -1 when the list is empty.
void OpeningListModel::setSelection(std::optional<Selection> selection) {
    selection_ = selection;
    // Only the rows on screen repaint.
    if (!rows_.empty()) emit dataChanged(index(0), index(static_cast<int>(rows_.size()) - 1));
}

void OpeningListModel::changed(int row) {
    emit dataChanged(index(row), index(row));
}

// A flat list: rows have no children, so a valid parent gives 0.
int OpeningListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant OpeningListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole) return {};
    const Row row = rowAt(index.row());
    const EcoOpeningGroup& g = group(row.group);
    // Returning here for headers keeps their -1 from being used as an index below.
    if (row.line < 0) return qt(g.eco) + QLatin1Char(' ') + groupTitle(row.group);
    const EcoOpening& line = g.openings[static_cast<std::size_t>(row.line)];
    const std::string variation = line.variationName();
    return qt(variation.empty() ? line.mainName() : variation);
}

QSize OpeningTileDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const bool line = index.isValid() && model_.rowAt(index.row()).line >= 0;
    // An invalid index gets the height of a header.
    return {option.rect.width(), line ? kLineHeight : kGroupHeight};
}

void OpeningTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    if (!index.isValid()) return;
    const OpeningListModel::Row row = model_.rowAt(index.row());
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    // Saved and restored so that the pen, font and brush of one row don't leak into the next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (row.line < 0) {
        paintGroup(*painter, option.rect, hovered, row);
    } else {
        paintLine(*painter, option.rect, hovered, row);
    }
    painter->restore();
}

void OpeningTileDelegate::paintGroup(QPainter& p, const QRect& r, bool hovered,
                                     const OpeningListModel::Row& row) const {
    const EcoOpeningGroup& g = model_.group(row.group);
    const bool expanded = model_.isExpanded(row.group);
    const bool marked = expanded || model_.holdsSelection(row.group);
    const QRectF tile = QRectF(r).adjusted(4, 2, -4, -2);
    QPainterPath shape;
    shape.addRoundedRect(tile, 8, 8);
    if (hovered) {
        p.fillPath(shape, QColor(0x38, 0x38, 0x38));
    } else if (expanded) {
        p.fillPath(shape, accent(20));
    }
    // Drawn apart from the fill, so the bar stays visible while hovering replaces the tint.
    if (marked) p.fillRect(QRectF(tile.left(), tile.top() + 6, 3, tile.height() - 12), accent());

    // Code badge.
    const QFont mono = pixelFont(12, QFont::Bold, true);
    p.setFont(mono);
    const QString eco = qt(g.eco);
    const double badgeWidth = QFontMetricsF(mono).horizontalAdvance(eco) + 14;
    const QRectF badge(tile.left() + 12, tile.center().y() - 11, badgeWidth, 22);
    QPainterPath badgePath;
    badgePath.addRoundedRect(badge, 5, 5);
    p.fillPath(badgePath, accent(38));
    p.setPen(accent());
    p.drawText(badge, Qt::AlignCenter, eco);

    // The right limit of the title; the pill, drawn only for several lines, moves it left.
    double right = tile.right() - 10;
    if (g.openings.size() > 1) {
        const QFont small = pixelFont(11, QFont::Medium);
        p.setFont(small);
        const QString count = QString::number(g.openings.size());
        // The 30 spare pixels are 9 before the count and 21 after it, where the chevron spans from
        // 15 to 7 pixels off the right edge.
        const double pillWidth = QFontMetricsF(small).horizontalAdvance(count) + 30;
        const QRectF pill(right - pillWidth, tile.center().y() - 10, pillWidth, 20);
        QPainterPath pillPath;
        pillPath.addRoundedRect(pill, 10, 10);
        p.fillPath(pillPath, QColor(255, 255, 255, expanded ? 30 : 18));
        const QColor grey(0xB0, 0xB0, 0xB0);
        p.setPen(grey);
        p.drawText(pill.adjusted(9, 0, -18, 0), Qt::AlignVCenter | Qt::AlignLeft, count);
        drawChevron(p, QPointF(pill.right() - 11, pill.center().y()), expanded, grey);
        right = pill.left() - 10;
    }

    const QFont nameFont = pixelFont(14, marked ? QFont::DemiBold : QFont::Normal);
    p.setFont(nameFont);
    p.setPen(marked ? QColor(Qt::white) : QColor(0xE0, 0xE0, 0xE0));
    const QRectF nameBox(badge.right() + 12, tile.top(), right - badge.right() - 12, tile.height());
    p.drawText(nameBox, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetricsF(nameFont).elidedText(model_.groupTitle(row.group), Qt::ElideRight,
                                                  nameBox.width()));
}

void OpeningTileDelegate::paintLine(QPainter& p, const QRect& r, bool hovered,
                                    const OpeningListModel::Row& row) const {
    const EcoOpening& line = model_.group(row.group).openings[static_cast<std::size_t>(row.line)];
    const bool selected = model_.isSelected(row);
    const QRectF tile = QRectF(r).adjusted(kLineIndent, 1, -4, -1);
    QPainterPath shape;
    shape.addRoundedRect(tile, 6, 6);
    // Selection wins over hovering here, unlike the fill of a header.
    if (selected) {
        p.fillPath(shape, accent(30));
        p.fillRect(QRectF(tile.left(), tile.top() + 6, 3, tile.height() - 12), accent());
    } else if (hovered) {
        p.fillPath(shape, QColor(255, 255, 255, 12));
    }
    const std::string variation = line.variationName();
    const QString title = qt(variation.empty() ? line.mainName() : variation);
    const QRectF text = tile.adjusted(14, 5, -10, -5);
    const QFont titleFont = pixelFont(13, selected ? QFont::DemiBold : QFont::Normal);
    p.setFont(titleFont);
    p.setPen(selected ? QColor(Qt::white) : QColor(0xD0, 0xD0, 0xD0));
    const QRectF top(text.left(), text.top(), text.width(), text.height() / 2);
    p.drawText(top, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetricsF(titleFont).elidedText(title, Qt::ElideRight, top.width()));
    const QFont mono = pixelFont(11, QFont::Normal, true);
    p.setFont(mono);
    p.setPen(QColor(0x90, 0x90, 0x90));
    // QRectF's bottom is exactly top plus height, so the two halves meet without the one-pixel
    // offset of QRect.
    const QRectF bottom(text.left(), top.bottom(), text.width(), text.height() / 2);
    p.drawText(bottom, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetricsF(mono).elidedText(qt(line.pgn), Qt::ElideRight, bottom.width()));
}

}  // namespace corvina
