#pragma once

#include <QColor>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The pieces the account and usage screens of the settings pane are built from, so that they
// share one look. Texts without a colour of their own take the window palette's, which follows
// the theme.
namespace SettingsScreenParts {
// The screen's title: 20 px, medium weight.
QLabel *title(const QString &text, QWidget *parent);
// A section heading inside a screen ("Delete Account"): 15 px, medium weight.
QLabel *heading(const QString &text, QWidget *parent);
// Secondary grey text (#999999), wrapped.
QLabel *greyText(const QString &text, int pixelSize, QWidget *parent);
// A button with white Poppins 12 on `color`, corners of radius 5; Enter and Space click it.
QPushButton *actionButton(const QString &text, const QColor &color, QWidget *parent);
// Restyles an action button with another colour (the look of a button that is not ready).
void setActionButtonColor(QPushButton *button, const QColor &color);
// Fills `screen` with a scrolling column that shows the screen's own background through it, and
// returns the column's layout; its parent widget is the column.
QVBoxLayout *scrollingColumn(QWidget *screen);
// A closing section that removes something: its heading, the grey text saying what goes, and
// the red "Delete" button, which is returned.
QPushButton *removalSection(QVBoxLayout *column, const QString &heading, const QString &text);
// What a screen shows when its figures could not be loaded: a centred heading, a grey line
// and a "Retry" button that runs `retry`. A failure must never read as an empty account.
QWidget *loadFailure(const QString &heading, const QString &text, std::function<void()> retry,
                     QWidget *parent);
// #232D36 in the dark theme, white in the light one.
QColor screenBackground();
} // namespace SettingsScreenParts
