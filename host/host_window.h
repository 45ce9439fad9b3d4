// The top-level window: created hidden, holds the module's root view filling its client area.
#pragma once

#include <QLibrary>
#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

namespace corvina::host {

// Loads the module and runs its tool entry with the arguments: its exit status, or 1 when the
// module cannot be loaded. Needs a QCoreApplication.
int runModuleTool(const std::vector<std::string>& arguments);

class HostWindow final : public QWidget {
  public:
    HostWindow();

    // Places the window at `origin`/`size` (logical pixels at 96 DPI, scaled for the monitor
    // under the origin), loads the module and embeds its view. False when there is no view.
    bool open(const QString& title, QPoint origin, QSize size,
              const std::vector<std::string>& arguments);

  protected:
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    QWidget* createView(const std::vector<std::string>& arguments);

    QLibrary module_;
    QPointer<QWidget> view_;
};

}  // namespace corvina::host
