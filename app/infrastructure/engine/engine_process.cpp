#include "infrastructure/engine/engine_process.h"

#include <algorithm>
#include <utility>

#include <QCoreApplication>
#include <QStringDecoder>
#include <QTimer>

namespace corvina {
namespace {

// A killed program's process object, reaped by the event loop once the program has gone. At the
// application's end a program not yet reaped is waited for (it was killed: briefly), rather
// than left for the process object to complain about.
class RetiredProcess final : public QObject {
  public:
    RetiredProcess(std::unique_ptr<QProcess> process, QObject* owner)
        : QObject(owner), process_(std::move(process)) {
        if (process_->state() == QProcess::NotRunning) {
            deleteLater();
            return;
        }
        QObject::connect(process_.get(), &QProcess::finished, this, &QObject::deleteLater);
    }
    ~RetiredProcess() override {
        if (process_->state() != QProcess::NotRunning) process_->waitForFinished(1000);
    }

  private:
    std::unique_ptr<QProcess> process_;
};

}  // namespace

EngineProcess::EngineProcess(EngineCommand command, QString workingDirectory)
    : command_(std::move(command)),
      workingDirectory_(std::move(workingDirectory)),
      process_(std::make_unique<QProcess>()) {
    // Nobody reads the engine's diagnostics; a full pipe must never block it.
    process_->setStandardErrorFile(QProcess::nullDevice());
}

EngineProcess::~EngineProcess() {
    shutDown();
}

void EngineProcess::start(Handlers handlers) {
    handlers_ = std::move(handlers);
    QObject::connect(process_.get(), &QProcess::started, process_.get(), [this] {
        if (!over_ && handlers_.started) handlers_.started();
    });
    QObject::connect(process_.get(), &QProcess::readyReadStandardOutput, process_.get(),
                     [this] { readOutput(); });
    QObject::connect(process_.get(), &QProcess::finished, process_.get(), [this] {
        readOutput();
        // A last line without its newline still counts.
        if (!over_ && !pending_.isEmpty()) {
            pending_.append('\n');
            readOutput();
        }
        end();
    });
    QObject::connect(process_.get(), &QProcess::errorOccurred, process_.get(),
                     [this](QProcess::ProcessError error) {
                         if (over_) return;
                         if (error == QProcess::FailedToStart) {
                             over_ = true;
                             // May be reported from inside QProcess::start: answer from the loop.
                             QTimer::singleShot(0, process_.get(), [this] {
                                 if (!killed_ && handlers_.failedToStart) handlers_.failedToStart();
                             });
                         } else if (error == QProcess::ReadError || error == QProcess::WriteError) {
                             // A broken pipe: the engine is as good as gone.
                             fault();
                         }
                     });
    if (!workingDirectory_.isEmpty()) process_->setWorkingDirectory(workingDirectory_);
    process_->start(command_.program, command_.arguments, QIODevice::ReadWrite);
}

void EngineProcess::write(std::string_view text) {
    if (over_ || process_->state() == QProcess::NotRunning) return;
    process_->write(text.data(), static_cast<qint64>(text.size()));
}

void EngineProcess::kill() {
    shutDown();
}

void EngineProcess::readOutput() {
    if (over_) return;
    pending_.append(process_->readAllStandardOutput());
    qsizetype from = 0;
    while (true) {
        // Only bytes not looked at before are searched for the line's end.
        const qsizetype nl = pending_.indexOf('\n', std::max(from, scanned_));
        if (nl < 0) break;
        const qsizetype length = nl - from;
        if (length > kMaxLineBytes) {
            fault();
            return;
        }
        const QByteArray line = pending_.sliced(from, length);
        from = nl + 1;
        scanned_ = from;
        // Each line on its own: a newline byte never occurs inside a UTF-8 sequence.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        [[maybe_unused]] const QString decoded = decoder(line);
        if (decoder.hasError()) {
            fault();
            return;
        }
        if (handlers_.line) {
            handlers_.line(
                std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
        }
        if (over_) return;  // the line's handling ended or killed us
    }
    pending_.remove(0, from);
    scanned_ = pending_.size();
    // A line that never ends is a faulty engine; holding it would exhaust memory.
    if (pending_.size() > kMaxLineBytes) fault();
}

void EngineProcess::fault() {
    process_->kill();
    end();
}

void EngineProcess::end() {
    if (over_) return;
    over_ = true;
    if (handlers_.ended) handlers_.ended();
}

std::string EngineProcess::describe() const {
    const QByteArray program = command_.program.toUtf8();
    return std::string(program.constData(), static_cast<std::size_t>(program.size()));
}

void EngineProcess::shutDown() {
    over_ = true;
    killed_ = true;
    std::unique_ptr<QProcess> process = std::move(process_);
    if (!process) return;
    QObject::disconnect(process.get(), nullptr, process.get(), nullptr);
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return;  // no loop, no signals: destroyed here
    // Never deleted here: this may run inside one of the process's own signals.
    if (process->state() != QProcess::NotRunning) process->kill();
    new RetiredProcess(std::move(process), app);  // owned by the application
}

}  // namespace corvina
