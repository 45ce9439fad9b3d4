// The application's one colour theme, dark, and the colours the views share.
#pragma once

#include <QString>

#include <QColor>
#include <QPalette>
#include <optional>

#include "domain/review/move_judgement.h"

class QWidget;

namespace corvina {

struct AppTheme {
    QColor accent;     // primary colour of the scheme; active slider track and thumb
    QColor secondary;  // background of raised buttons
    QColor primary;    // title bars
    QColor surface;    // page and surface background
    QColor scaffold;   // behind pages
    QColor card;       // cards; inactive slider track
    QColor error;
    QColor onSurface;         // text and icons on surfaces and buttons
    QColor onAccent;          // text on the accent, secondary and error colours
    QColor sliderHighlight;   // hover and press highlight of sliders
    int cardShadowDepth = 4;  // title bars have none

    static const AppTheme& darkTheme();

    QPalette palette() const;
    // Thin, dark scroll bars for the scrolling panels (the platform style draws light ones).
    static QString scrollBarStyleSheet();
    // Dark text fields, drop-downs, spin boxes and check boxes for dialogs and panels (the
    // platform style draws them light, with its own blue).
    static QString fieldStyleSheet();
};

namespace colors {
inline constexpr QRgb kAccent = 0xFFE94560;
inline constexpr QRgb kTitleBar = 0xFF1A1A2E;
inline constexpr QRgb kPage = 0xFF1E1E1E;
inline constexpr QRgb kCard = 0xFF2A2A2A;
inline constexpr QRgb kSecondary = 0xFF0F3460;
inline constexpr QRgb kCloseHover = 0xFFE81123;
// A reviewed move's judgement: mid-light tones that read on the dark chips and on white alike.
inline constexpr QRgb kInaccuracy = 0xFF56B4E9;
inline constexpr QRgb kMistake = 0xFFE69F00;
inline constexpr QRgb kBlunder = 0xFFDF5353;
// The engine's better move at a judged move: apart from the analysis arrows' accent and the
// colours of the arrows the user draws.
inline constexpr QRgb kBetterMove = 0xFFA855F7;
}  // namespace colors

// The colour of a judgement; none for an unjudged move.
std::optional<QColor> judgementColor(Judgement judgement);

// Text sizes through the larger-text setting (the largerText cell, mirrored here by the page for
// the painting code, which has no container at hand). UI thread only.
namespace text_size {
inline constexpr double kLargerScale = 1.3;
void setLarger(bool larger);
bool isLarger();
int px(int size);
// Gives the widget's own font (weight and the rest as they are) the pixel size `size` through the
// setting, and keeps it so when the setting changes (refresh). For texts a widget does not paint
// itself: labels, tabs.
void setFont(QWidget& widget, int size);
// Fixes the widget's size at its size hint, and again when the setting changes (refresh).
void fixToHint(QWidget& widget);
// After setLarger: every widget under root takes its size again, lays out and paints again.
void refresh(QWidget& root);
}  // namespace text_size

// The channels of the two colours, alpha too, interpolated at fraction t.
QColor blendColors(const QColor& a, const QColor& b, double t);

}  // namespace corvina
