// Fakes of the platform parts the import/export dialog uses, and its fixture.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "presentation/support.h"
#include "presentation/views/hover_button.h"
#include "presentation/views/pgn_dialog.h"

namespace corvina::testing {

// Clicks the painted button with that object name inside `root`; false when there is none.
inline bool clickNamed(QWidget* root, const QString& name) {
    for (auto* button : root->findChildren<HoverButton*>()) {
        if (button->objectName() == name && button->isVisibleTo(root)) {
            button->click();
            return true;
        }
    }
    return false;
}

class DialogFixture : public ::testing::Test, public WithApplication {
  protected:
    void SetUp() override {
        window_.resize(1200, 800);
        window_.show();
        services_.files = files_;
        services_.clipboard = clipboard_;
        // The worker's part runs in place; its result still arrives through the event loop.
        services_.runner = [](std::function<void()> task) { task(); };
    }
    PgnDialog* open() {
        dialog_ = PgnDialog::show(&window_, h_.c(), services_);
        settle(h_);
        return dialog_;
    }
    bool dialogOpen() const {
        return dialog_ != nullptr && dialog_->overlay() != nullptr &&
               dialog_->overlay()->isVisible();
    }
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
    // Opens `path` through "Open PGN File" and lets the reading finish.
    void openThroughDialog(const QString& path) {
        files_->answers.push_back(path);
        dialog_->openPgnFile();
        settle(h_);
    }

    Harness h_;
    QWidget window_;
    std::shared_ptr<FakeFileDialog> files_ = std::make_shared<FakeFileDialog>();
    std::shared_ptr<FakeClipboard> clipboard_ = std::make_shared<FakeClipboard>();
    PgnDialogServices services_;
    QPointer<PgnDialog> dialog_;
    QTemporaryDir dir_;
};

}  // namespace corvina::testing
