// corvina --export IN.pgn -o OUT.pgn: every game of a file through the program's own reader and
// writer, without a window. Called by the host through the module's tool entry.
#include <QFile>
#include <QString>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "domain/pgn/pgn_service.h"
#include "module_abi.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "corvina: %s\n", message.c_str());
    return 1;
}

int runExport(const std::vector<std::string_view>& args) {
    std::string in, out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--export" && i + 1 < args.size()) {
            in = args[++i];
        } else if (args[i] == "-o" && i + 1 < args.size()) {
            out = args[++i];
        }
    }
    if (in.empty() || out.empty()) return fail("usage: corvina --export IN.pgn -o OUT.pgn");
    QFile input(QString::fromUtf8(in.data(), static_cast<qsizetype>(in.size())));
    if (!input.open(QIODevice::ReadOnly)) {
        return fail("cannot read " + in + ": " + input.errorString().toStdString());
    }
    const QByteArray bytes = input.readAll();
    const corvina::PgnExport exported = corvina::PgnService::exportAll(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    for (const std::string& line : exported.report) std::fprintf(stderr, "%s\n", line.c_str());
    QFile output(QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size())));
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        output.write(exported.text.data(), static_cast<qint64>(exported.text.size())) !=
            static_cast<qint64>(exported.text.size()) ||
        !output.flush()) {
        return fail("cannot write " + out + ": " + output.errorString().toStdString());
    }
    return exported.whole ? 0 : 1;
}

}  // namespace

extern "C" Q_DECL_EXPORT int corvina_module_tool(int argc, const char* const* argv) {
    std::vector<std::string_view> args;
    for (int i = 0; i < argc; ++i) args.emplace_back(argv[i]);
    return runExport(args);
}
