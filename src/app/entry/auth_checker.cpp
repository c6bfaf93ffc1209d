#include "entry/auth_checker.h"

#include "core/assets.h"

#include <QLabel>
#include <QVBoxLayout>

AuthChecker::AuthChecker(QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    auto *logo = new QLabel(this);
    logo->setPixmap(QPixmap(Assets::path(QStringLiteral("assets/images/logo.png")))
                        .scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    logo->setAlignment(Qt::AlignCenter);
    auto *title = new QLabel(QStringLiteral("Relavo"), this);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(QFont(QStringLiteral("Poppins"), 20, QFont::DemiBold));
    layout->addStretch();
    layout->addWidget(logo);
    layout->addWidget(title);
    layout->addStretch();
}
