/*
 * Moves the authentication row between struct fields, column and value pairs, and JSON text, all
 * driven by one table of member pointers. The column list, the pair list and the lookups by name
 * walk that table, and toJson builds on the pair list. The table's order is therefore the order of
 * every output, and a field without an entry there is seen by none of these methods.
 */
#include "models/model_local_auth_values.h"

#include <nlohmann/json.hpp>

namespace {
using Field = QVariant ModelLocalAuthValues::*;

// Column names and fields side by side, in table order.
const QList<QPair<QString, Field>> &fields() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<QPair<QString, Field>> list = {
        {QStringLiteral("dbAccessId"), &ModelLocalAuthValues::dbAccessId},
        {QStringLiteral("id"), &ModelLocalAuthValues::id},
        {QStringLiteral("name"), &ModelLocalAuthValues::name},
        {QStringLiteral("email"), &ModelLocalAuthValues::email},
        {QStringLiteral("status"), &ModelLocalAuthValues::status},
        {QStringLiteral("isVerified"), &ModelLocalAuthValues::isVerified},
        {QStringLiteral("stripeCustomerId"), &ModelLocalAuthValues::stripeCustomerId},
        {QStringLiteral("planId"), &ModelLocalAuthValues::planId},
        {QStringLiteral("planRegisterDate"), &ModelLocalAuthValues::planRegisterDate},
        {QStringLiteral("planExpireDate"), &ModelLocalAuthValues::planExpireDate},
        {QStringLiteral("planName"), &ModelLocalAuthValues::planName},
        {QStringLiteral("clipCount"), &ModelLocalAuthValues::clipCount},
        {QStringLiteral("deviceCount"), &ModelLocalAuthValues::deviceCount},
        {QStringLiteral("userGroupCount"), &ModelLocalAuthValues::userGroupCount},
        {QStringLiteral("price"), &ModelLocalAuthValues::price},
        {QStringLiteral("hasAds"), &ModelLocalAuthValues::hasAds},
        {QStringLiteral("hasScanner"), &ModelLocalAuthValues::hasScanner},
        {QStringLiteral("hasWebPortal"), &ModelLocalAuthValues::hasWebPortal},
        {QStringLiteral("hasWebPortalAds"), &ModelLocalAuthValues::hasWebPortalAds},
        {QStringLiteral("stripePackage"), &ModelLocalAuthValues::stripePackage},
        {QStringLiteral("accessToken"), &ModelLocalAuthValues::accessToken},
        {QStringLiteral("isAuthenticated"), &ModelLocalAuthValues::isAuthenticated},
        {QStringLiteral("isDarkMode"), &ModelLocalAuthValues::isDarkMode},
        {QStringLiteral("isAutoCopy"), &ModelLocalAuthValues::isAutoCopy},
        {QStringLiteral("isBackground"), &ModelLocalAuthValues::isBackground},
        {QStringLiteral("isSound"), &ModelLocalAuthValues::isSound},
    };
    return list;
}
} // namespace

const QStringList &ModelLocalAuthValues::columns() {
    static const QStringList names = [] {
        QStringList list;
        for (const auto &field : fields()) list << field.first;
        return list;
    }();
    return names;
}

// Unset fields are included as invalid QVariants, so the result has an entry for every column, in
// table order.
ModelLocalAuthValues::ColumnValues ModelLocalAuthValues::toMap() const {
    ColumnValues values;
    for (const auto &[column, field] : fields()) values.append({column, this->*field});
    return values;
}

// The order of the pairs does not matter, except that the last one wins when a column comes twice.
// Columns not given stay invalid, and unknown names are dropped by setValue.
ModelLocalAuthValues ModelLocalAuthValues::fromMap(const ColumnValues &values) {
    ModelLocalAuthValues record;
    for (const auto &[column, value] : values) record.setValue(column, value);
    return record;
}

// The name is compared by exact case, so "planid" does not find "planId". An invalid result can
// mean an unknown column or a field that was never set.
QVariant ModelLocalAuthValues::value(const QString &column) const {
    for (const auto &[name, field] : fields()) {
        if (name == column) return this->*field;
    }
    return {};
}

// An unknown column leaves the record unchanged and reports nothing.
void ModelLocalAuthValues::setValue(const QString &column, const QVariant &value) {
    for (const auto &[name, field] : fields()) {
        if (name == column) {
            this->*field = value;
            return;
        }
    }
}

QString ModelLocalAuthValues::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto &[column, value] : toMap()) {
        const std::string key = column.toStdString();
        // The stored type decides the JSON form, not the column: a price held as the double 4.5 is
        // written as 4.5, the same price held as text as "4.5".
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            json[key] = value.toLongLong();
            break;
        case QMetaType::Double:
            json[key] = value.toDouble();
            break;
        // Other types go out as text, so a bool true becomes "true" in quotes; an unset field
        // becomes null.
        default:
            if (value.isValid() && !value.isNull())
                json[key] = value.toString().toStdString();
            else
                json[key] = nullptr;
        }
    }
    return QString::fromStdString(json.dump());
}
