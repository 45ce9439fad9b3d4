// The pieces the tabs of the import dialog share: the faint panel under their cards and boxes,
// their buttons, text fields and scrolling pages.
#pragma once

#include <QLabel>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include "presentation/views/icons.h"

namespace corvina {

class TextButton;

// A faint rounded panel, the ground of the cards and boxes of the tabs.
class TabPanel final : public QWidget {
  public:
    explicit TabPanel(QWidget* parent) : QWidget(parent) {}

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// The style of the tabs' text fields.
QString tabEditStyle();
TextButton* primaryButton(const QString& text, Icon icon, QWidget* parent);
TextButton* secondaryButton(const QString& text, Icon icon, QWidget* parent);
// Makes `area` the tabs' transparent vertical scroller of `content`.
void setUpScrolling(QScrollArea* area, QWidget* content);
// Selectable monospaced text, wrapped.
QLabel* selectable(const QString& text, QWidget* parent);

}  // namespace corvina
