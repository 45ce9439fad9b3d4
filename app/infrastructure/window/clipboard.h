// The system clipboard, plain text only. Behind an interface so that tests own their clipboard.
#pragma once

#include <QString>
#include <optional>

namespace corvina {

class Clipboard {
  public:
    virtual ~Clipboard() = default;
    // None when the clipboard holds no text.
    virtual std::optional<QString> text() const = 0;
    virtual void setText(const QString& text) = 0;
};

class QtClipboard final : public Clipboard {
  public:
    std::optional<QString> text() const override;
    void setText(const QString& text) override;
};

}  // namespace corvina
