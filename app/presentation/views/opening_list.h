// The opening browser's list: one row per group that matches the search, followed by the lines
// of the expanded group. Rows are painted by a delegate only while they are on screen, and
// expanding a group inserts its lines without rebuilding the list.
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QStyledItemDelegate>
#include <optional>
#include <string>
#include <vector>

#include "domain/entities/eco_opening.h"

namespace corvina {

class OpeningListModel final : public QAbstractListModel {
  public:
    struct Row {
        int group;
        int line;  // -1: the group's own tile
    };
    struct Selection {
        int group;
        int line;
    };

    // `groups` is owned by the caller and outlives its use here.
    void setGroups(const std::vector<EcoOpeningGroup>* groups, std::vector<int> shown);
    void setShown(std::vector<int> shown);
    // The search the shown groups match; it decides the titles of groups found by a line.
    void setSearch(const std::string& search);
    // The group's name, or, when the search matched one of its lines and not the group, that
    // line's full name ("Sicilian Defense: Najdorf Variation" for "najdorf").
    QString groupTitle(int group) const;
    void setExpanded(std::optional<int> group);
    void setSelection(std::optional<Selection> selection);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    Row rowAt(int row) const { return rows_[static_cast<std::size_t>(row)]; }
    const EcoOpeningGroup& group(int index) const {
        return (*groups_)[static_cast<std::size_t>(index)];
    }
    bool isExpanded(int group) const { return expanded_ == group; }
    bool holdsSelection(int group) const { return selection_ && selection_->group == group; }
    bool isSelected(Row row) const {
        return selection_ && selection_->group == row.group && selection_->line == row.line;
    }
    // The row of a group's tile, or -1 when it is not listed.
    int rowOfGroup(int group) const;

  private:
    std::vector<Row> buildRows() const;
    bool showsLines(int group) const;
    void changed(int group);

    const std::vector<EcoOpeningGroup>* groups_ = nullptr;
    std::vector<int> shown_;
    QString search_;  // lower case
    std::vector<Row> rows_;
    std::optional<int> expanded_;
    std::optional<Selection> selection_;
};

// Paints the group and line rows of an OpeningListModel.
class OpeningTileDelegate final : public QStyledItemDelegate {
  public:
    static constexpr int kGroupHeight = 46;
    static constexpr int kLineHeight = 50;
    static constexpr int kLineIndent = 28;

    explicit OpeningTileDelegate(const OpeningListModel& model, QObject* parent = nullptr)
        : QStyledItemDelegate(parent), model_(model) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  private:
    void paintGroup(QPainter& p, const QRect& r, bool hovered,
                    const OpeningListModel::Row& row) const;
    void paintLine(QPainter& p, const QRect& r, bool hovered,
                   const OpeningListModel::Row& row) const;

    const OpeningListModel& model_;
};

}  // namespace corvina
