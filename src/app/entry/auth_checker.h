#pragma once

#include <QWidget>

// Decides between the account pages and the main frame at every start. For now it only
// greets; the session check takes its place once the account pages exist.
class AuthChecker : public QWidget {
    Q_OBJECT
public:
    explicit AuthChecker(QWidget *parent = nullptr);
};
