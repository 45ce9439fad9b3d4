// The engine as a child process: started directly (never through a shell), standard output
// read as strict UTF-8 lines, standard error discarded. Output that is not valid UTF-8, or a
// line longer than kMaxLineBytes, ends the program as faulty.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <memory>
#include <string>

#include "engine_locator.h"
#include "engine_transport.h"

namespace corvina {

class EngineProcess final : public EngineTransport {
  public:
    // An empty working directory: the host's.
    explicit EngineProcess(EngineCommand command, QString workingDirectory = {});
    ~EngineProcess() override;
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    static constexpr qsizetype kMaxLineBytes = qsizetype{1} << 20;

    void start(Handlers handlers) override;
    void write(std::string_view text) override;
    void kill() override;
    std::string describe() const override;

  private:
    void readOutput();
    void end();
    void fault();
    void shutDown();

    EngineCommand command_;
    QString workingDirectory_;
    // Owned here until killed; a killed program's process object is left to be reaped by the
    // event loop, so that ending an engine never waits on the UI thread.
    std::unique_ptr<QProcess> process_;
    Handlers handlers_;
    QByteArray pending_;     // output after the last complete line
    qsizetype scanned_ = 0;  // how much of pending_ is known to hold no line break
    bool over_ = false;      // ended or killed: no more output or end reported
    bool killed_ = false;    // killed: no handler at all
};

}  // namespace corvina
