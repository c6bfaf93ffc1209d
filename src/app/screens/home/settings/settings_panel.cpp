/*
 * Paints the background the settings pages share and makes their labels, marking headings with a
 * property so that a theme change can find them again and give them the new colour.
 */
#include "screens/home/settings/settings_panel.h"

#include "data/providers/theme_provider.h"
#include "utils/styles.h"

#include <QLabel>
#include <QPainter>

namespace {
const char *headingProperty = "rvSettingsHeading";

QString headingCss() {
    return QStringLiteral("color: %1; background: transparent;")
        .arg(Styles::getSettingTextColor().name());
}
} // namespace

SettingsPanel::SettingsPanel(ThemeProvider &theme, QWidget *parent) : QWidget(parent) {
    // The headings come first, then applyTheme() lets the derived page adjust its own colours, and
    // the repaint is requested last so that it shows both.
    connect(&theme, &ThemeProvider::changed, this, [this] {
        restyleHeadings();
        applyTheme();
        update();
    });
}

QLabel *SettingsPanel::makeHeading(const QString &text, int pixelSize) {
    auto *label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Medium);
    label->setFont(font);
    label->setProperty(headingProperty, true);
    label->setStyleSheet(headingCss());
    return label;
}

QLabel *SettingsPanel::makeNote(const QString &text) {
    auto *label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(11);
    label->setFont(font);
    // This grey is the same in both themes, so notes carry no marker and restyleHeadings() passes
    // them by.
    label->setStyleSheet(QStringLiteral("color: #999999; background: transparent;"));
    return label;
}

void SettingsPanel::restyleHeadings() {
    for (QLabel *label : findChildren<QLabel *>())
        if (label->property(headingProperty).toBool()) label->setStyleSheet(headingCss());
}

void SettingsPanel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), Styles::getDialogBackgroundColor());
}
