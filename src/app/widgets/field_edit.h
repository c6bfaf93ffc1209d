#pragma once

#include <QMargins>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QWidget;

// A field's check: an error text to show under the field, or nothing when it is valid.
using FieldValidator = std::function<std::optional<QString>(const std::optional<QString> &)>;

// The parts of the account field's look that its variants share: the line edit and the error
// line under it.
namespace FieldEdit {
constexpr int height = 44;

// Room between the field's edge and its text: a field's own room for an icon or a button goes
// inside it.
QMargins textMargins(int left = 0, int right = 0);

// The line edit, which draws the shared field look itself. An obscured one is a password's; no
// suggestions, no prediction either way.
QLineEdit *make(const QString &hintText, bool obscure, QWidget *parent);
// The red line under a field, hidden until there is an error to show.
QLabel *makeErrorLabel(QWidget *parent);
// Runs the validator on the edit's text and shows its error, if any. True when valid.
bool validate(const FieldValidator &validator, QLineEdit *edit, QLabel *error);
} // namespace FieldEdit
