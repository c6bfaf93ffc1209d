#pragma once

#include <QWidget>

class QLabel;
class ThemeProvider;

// The surface the settings screens of the detail pane share: #232D36 in the dark theme, white in
// the light one, with a heading and grey explanatory texts. The whole window changes theme while
// a settings screen is shown (the theme choice lives on one), so a page restyles itself on every
// theme change instead of waiting to be recreated.
class SettingsPanel : public QWidget {
    Q_OBJECT
  public:
    explicit SettingsPanel(ThemeProvider &theme, QWidget *parent = nullptr);

  protected:
    // A title in the setting text colour (Roboto medium, `pixelSize`).
    QLabel *makeHeading(const QString &text, int pixelSize);
    // Grey #999999 text, 11 pixels, wrapped.
    QLabel *makeNote(const QString &text);
    // Called after a theme change, once the page's own colours have been updated.
    virtual void applyTheme() {}

    void paintEvent(QPaintEvent *event) override;

  private:
    void restyleHeadings();
};
