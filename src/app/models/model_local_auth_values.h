#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// The one row of the local "authentication" table. Each field holds whatever it was given or
// read (text, integer or nothing, as an invalid QVariant); the record converts nothing.
struct ModelLocalAuthValues {
    using ColumnValues = QList<QPair<QString, QVariant>>;

    QVariant dbAccessId;
    QVariant id;
    QVariant name;
    QVariant email;
    QVariant status;
    QVariant isVerified;
    QVariant stripeCustomerId;
    QVariant planId;
    QVariant planRegisterDate;
    QVariant planExpireDate;
    QVariant planName;
    QVariant clipCount;
    QVariant deviceCount;
    QVariant userGroupCount;
    QVariant price;
    QVariant hasAds;
    QVariant hasScanner;
    QVariant hasWebPortal;
    QVariant hasWebPortalAds;
    QVariant stripePackage;
    QVariant accessToken;
    QVariant isAuthenticated;
    QVariant isDarkMode;
    QVariant isAutoCopy;
    QVariant isBackground;
    QVariant isSound;

    // The 26 column names in table order.
    static const QStringList &columns();

    ColumnValues toMap() const;
    static ModelLocalAuthValues fromMap(const ColumnValues &values);
    QString toJson() const;

    // The field stored under a column name (an invalid QVariant for an unknown name).
    QVariant value(const QString &column) const;
    void setValue(const QString &column, const QVariant &value);
};
