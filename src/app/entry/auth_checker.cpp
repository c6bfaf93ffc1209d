#include "entry/auth_checker.h"

#include "core/app_context.h"
#include "core/assets.h"
#include "core/logging.h"
#include "data/providers/auth_provider.h"

#include <QLabel>
#include <QTimer>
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

    // The work starts after the first frame, so the window is never held back by it.
    QTimer::singleShot(0, this, [] {
        AuthProvider &auth = appContext().authProvider();
        auth.checkAuthStatus();
        qCInfo(lcApp) << "stored session:" << (auth.isAuthenticated ? "restored" : "none");
    });
}
