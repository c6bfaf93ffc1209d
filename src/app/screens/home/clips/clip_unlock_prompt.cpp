#include "screens/home/clips/clip_unlock_prompt.h"

#include "utils/styles.h"
#include "widgets/filled_button.h"
#include "widgets/locked_text_field.h"
#include "widgets/text_colour.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ClipUnlockPrompt::ClipUnlockPrompt(QWidget *parent) : QWidget(parent) {
    auto *unlockLayout = new QVBoxLayout(this);
    unlockLayout->addStretch(1);
    m_box = new QWidget(this);
    auto *boxLayout = new QVBoxLayout(m_box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->setSpacing(10);
    m_question = new QLabel(QStringLiteral("Please enter your password to unlock the clip"), m_box);
    m_question->setObjectName(QStringLiteral("unlockText"));
    m_question->setWordWrap(true);
    m_question->setAlignment(Qt::AlignCenter);
    QFont questionFont = m_question->font();
    questionFont.setPointSize(15);
    m_question->setFont(questionFont);
    setTextColour(m_question, QColor(0x80, 0x80, 0x80));
    // A wrapped label asks for its height at the box's width; it must never be squeezed.
    m_question->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_field = new WidgetLockedTextField(
        QStringLiteral("Enter your password"),
        [](const std::optional<QString> &text) {
            return validatePassword(text.value_or(QString()));
        },
        true, {}, m_box);
    m_field->setObjectName(QStringLiteral("clipEditorPassword"));
    m_password = m_field->controller();
    m_password->setAccessibleName(QStringLiteral("Password"));
    m_password->setAccessibleDescription(
        QStringLiteral("Your account password, to unlock the clip"));
    m_error = m_field->errorLabel();
    const QColor &green = Styles::accentGreen;
    m_submit = new FilledButton(QStringLiteral("Submit"),
                                {.fill = green,
                                 .hovered = green,
                                 .pressed = green,
                                 .disabled = green,
                                 .focusBorder = {},
                                 .radius = 4,
                                 .horizontalPadding = 0},
                                m_box);
    m_submit->setCursor(Qt::PointingHandCursor);
    m_submit->setAccessibleName(QStringLiteral("Unlock"));
    m_submit->setAccessibleDescription(QStringLiteral("Unlocks the clip with the password"));
    m_submit->setMinimumHeight(36);
    QFont submitFont = m_submit->font();
    submitFont.setPointSize(14);
    m_submit->setFont(submitFont);
    boxLayout->addWidget(m_question);
    boxLayout->addWidget(m_field);
    boxLayout->addWidget(m_submit);
    unlockLayout->addWidget(m_box, 0, Qt::AlignHCenter);
    unlockLayout->addStretch(1);
    connect(m_submit, &QPushButton::clicked, this, &ClipUnlockPrompt::submit);
    connect(m_password, &QLineEdit::returnPressed, this, &ClipUnlockPrompt::submit);
}

std::optional<QString> ClipUnlockPrompt::validatePassword(const QString &text) {
    if (text.isEmpty()) return QStringLiteral("Please enter your password!");
    return std::nullopt;
}

void ClipUnlockPrompt::submit() {
    if (!m_field->validate()) return;
    emit submitted(m_password->text());
}

void ClipUnlockPrompt::fitToWindowWidth(int windowWidth) {
    const int boxWidth = qMax(200, int(windowWidth * 0.3));
    m_box->setFixedWidth(boxWidth);
    // The wrapped question gets the height it needs at that width, never less.
    m_question->setMinimumHeight(m_question->heightForWidth(boxWidth) + 4);
}

void ClipUnlockPrompt::clearPassword() {
    m_password->clear();
}

void ClipUnlockPrompt::clearError() {
    m_field->clearError();
}
