/*
 * Supplies the building blocks of the settings screens: texts, coloured buttons, the scrolling
 * column, the removal section and the panel for a failed load. The functions keep no state. Each
 * creates its widgets under the given parent, which owns them, and leaves placing the result or
 * connecting its button to the caller where it returns one. Colours are read when a function runs,
 * so a screen that outlives a theme change has to ask for them again.
 */
#include "screens/home/settings/settings_screen_parts.h"

#include "utils/styles.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
QFont roboto(int pixelSize, QFont::Weight weight = QFont::Normal) {
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}
} // namespace

QLabel *SettingsScreenParts::title(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("screenTitle"));
    label->setFont(roboto(20, QFont::Medium));
    return label;
}

QLabel *SettingsScreenParts::heading(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("sectionHeading"));
    label->setFont(roboto(15, QFont::Medium));
    return label;
}

QLabel *SettingsScreenParts::greyText(const QString &text, int pixelSize, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(roboto(pixelSize));
    label->setStyleSheet(QStringLiteral("color: #999999; background: transparent;"));
    return label;
}

// The hover and focus colours are derived from the base: darker(108) divides its brightness by
// 1.08 and darker(150) by 1.5, so 216 becomes 200 and 144. The dark theme uses a white focus
// border instead. The theme is read here, so the focus colour changes only when this is called
// again.
void SettingsScreenParts::setActionButtonColor(QPushButton *button, const QColor &color) {
    const QString base = color.name();
    const QString hover = color.darker(108).name();
    const QString focus =
        Styles::isDarkThemeInForce() ? QStringLiteral("#FFFFFF") : color.darker(150).name();
    // The border is 2 pixels wide in every state, so focus changes its colour without moving the
    // text. The focus rule stands last because, between rules of equal weight, the later one wins:
    // a button both hovered and focused keeps its focus border, the only focus mark left with the
    // outline off.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: 2px solid %1; "
                       "border-radius: 5px; padding: 0 22px; font-family: \"Poppins\"; "
                       "font-size: 12px; outline: none; }"
                       "QPushButton:hover, QPushButton:pressed { background: %2; "
                       "border-color: %2; }"
                       "QPushButton:focus { border-color: %3; }")
            .arg(base, hover, focus));
}

QPushButton *SettingsScreenParts::actionButton(const QString &text, const QColor &color,
                                               QWidget *parent) {
    auto *button = new QPushButton(text, parent);
    button->setAccessibleName(text);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::StrongFocus);
    // Outside a dialog a push button ignores Enter unless it is an auto-default one.
    button->setAutoDefault(true);
    button->setFixedHeight(36);
    QFont font(QStringLiteral("Poppins"));
    font.setPixelSize(12);
    button->setFont(font);
    setActionButtonColor(button, color);
    return button;
}

// Installs the screen's own layout, so the screen must not have one yet. The returned layout
// belongs to the widget inside the scroll area, and callers reach that widget through
// parentWidget() to create their controls on it.
QVBoxLayout *SettingsScreenParts::scrollingColumn(QWidget *screen) {
    auto *outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(screen);
    outer->addWidget(scroll);
    // The content follows the width of the viewport, so wrapped texts break anew when the window
    // narrows. With the horizontal bar off, anything that cannot shrink that far is cut at the
    // edge.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The controls inside take the keyboard; the area itself is no stop on the Tab chain.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("scrollContent"));
    content->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 22, 24, 20);
    layout->setSpacing(8);
    // The scroll area takes ownership of the content, which was created without a parent. Qt wants
    // the content's layout in place before this call, or the content may not show.
    scroll->setWidget(content);
    return layout;
}

QPushButton *SettingsScreenParts::removalSection(QVBoxLayout *column, const QString &heading,
                                                 const QString &text) {
    // The column must already be installed on a widget, as the one from scrollingColumn() is; the
    // new controls are created on that widget.
    QWidget *host = column->parentWidget();
    // The qualified name is needed because the parameter heading hides the function of the same
    // name.
    column->addWidget(SettingsScreenParts::heading(heading, host));
    column->addWidget(greyText(text, 12, host));
    column->addSpacing(6);
    QPushButton *button = actionButton(QStringLiteral("Delete"), Styles::destructiveColor, host);
    // "Delete" alone does not tell a screen reader what is removed, so the section's heading
    // becomes the accessible name.
    button->setAccessibleName(heading);
    column->addWidget(button, 0, Qt::AlignLeft);
    return button;
}

QWidget *SettingsScreenParts::loadFailure(const QString &headingText, const QString &text,
                                          std::function<void()> retry, QWidget *parent) {
    auto *panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("loadFailure"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 12, 0, 12);
    column->setSpacing(8);
    column->addStretch(1);
    QLabel *headingLabel = heading(headingText, panel);
    // Replaces the name heading() has set, so this label can be told from the ordinary section
    // headings.
    headingLabel->setObjectName(QStringLiteral("loadFailureHeading"));
    headingLabel->setAlignment(Qt::AlignCenter);
    headingLabel->setWordWrap(true);
    column->addWidget(headingLabel);
    QLabel *line = greyText(text, 12, panel);
    line->setAlignment(Qt::AlignCenter);
    column->addWidget(line);
    column->addSpacing(6);
    QPushButton *button = actionButton(QStringLiteral("Retry"), Styles::accentGreen, panel);
    button->setObjectName(QStringLiteral("retryButton"));
    // An empty std::function throws when called, hence the test: without a retry action the button
    // does nothing. The panel is the context object, so the connection goes away with it.
    QObject::connect(button, &QPushButton::clicked, panel, [retry = std::move(retry)] {
        if (retry) retry();
    });
    column->addWidget(button, 0, Qt::AlignHCenter);
    // The stretches of 1 above and 2 below place the block above the middle: of 90 spare pixels,
    // 30 go above it and 60 below.
    column->addStretch(2);
    return panel;
}

QColor SettingsScreenParts::screenBackground() {
    return Styles::isDarkThemeInForce() ? Styles::darkDialogColor : QColor(Qt::white);
}
