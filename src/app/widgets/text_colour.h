#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

// Draws a widget's text (a label's, a button's, an edit's) in one colour, in every state, through
// its palette, with an edit's hint in the same colour at half strength: what a style sheet's
// "color" gives, without taking the widget through Qt's style sheet engine.
inline void setTextColour(QPalette &palette, const QColor &colour) {
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text,
                                           QPalette::ButtonText})
        palette.setColor(role, colour);
    QColor hint = colour;
    hint.setAlpha(128);
    palette.setColor(QPalette::PlaceholderText, hint);
}

inline void setTextColour(QWidget *widget, const QColor &colour) {
    QPalette palette = widget->palette();
    setTextColour(palette, colour);
    widget->setPalette(palette);
}
