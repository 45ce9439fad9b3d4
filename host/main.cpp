// corvina: opens the window, runs the application module inside it, and exits 0 once the window
// has closed, 1 when no view could be made. --help, --version, --export and --annotate answer
// without a window.
#include <QApplication>
#include <cstdio>

#include "host_logic.h"
#include "host_platform.h"
#include "host_window.h"

int main(int argc, char** argv) {
    corvina::host::attachConsole();
    const corvina::host::ComApartment com;
    const std::vector<std::string> arguments = corvina::host::commandLineArguments(argc, argv);
    switch (corvina::host::startRequest(arguments)) {
        case corvina::host::StartRequest::printUsage:
            std::fputs(corvina::host::usageText().c_str(), stdout);
            return 0;
        case corvina::host::StartRequest::printVersion:
            std::fputs(corvina::host::versionText().c_str(), stdout);
            return 0;
        case corvina::host::StartRequest::runTool: {
            const QCoreApplication tool(argc, argv);
            return corvina::host::runModuleTool(arguments);
        }
        case corvina::host::StartRequest::openWindow:
            break;
    }

    QApplication app(argc, argv);
    corvina::host::HostWindow window;
    if (!window.open(QStringLiteral("corvina"), {10, 10}, {1280, 720}, arguments)) {
        std::fputs("Failed to create view controller.\n", stderr);
        return 1;
    }
    // The module shows the window once its first frame is ready.
    return app.exec() == 0 ? 0 : 1;
}
