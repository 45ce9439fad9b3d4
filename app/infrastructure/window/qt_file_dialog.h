/*
 * File dialogs built on Qt, opened over a parent widget that is only watched: once that widget is
 * destroyed, parent_ reads null and a dialog gets no parent.
 */
#pragma once

#include <QPointer>
#include <QWidget>

#include "infrastructure/window/file_dialog.h"

namespace corvina {

class QtFileDialog final : public FileDialog {
  public:
    explicit QtFileDialog(QWidget* parent) : parent_(parent) {}

    void openFile(const QString& title, const FileFilter& filter, Answer answer) override;
    void saveFile(const QString& title, const QString& suggestedName, const FileFilter& filter,
                  Answer answer) override;

  private:
    QPointer<QWidget> parent_;
};

}  // namespace corvina
