#pragma once

#include <QString>

// Texts of the service that the client recognises, compared literally, and the separator the
// service and every client put between the parts of a composite value (the device string, a
// locked clip's title, owner and text).
namespace ServiceTexts {
inline const QString separator = QStringLiteral("/*~*/");

// Sign-in answers, recognised by containment.
inline const QString emailNotVerified = QStringLiteral(
    "Login Error - Account Email Not Verified, Please Verify your Email before Login");
inline const QString deviceLimit =
    QStringLiteral("Can't Create a New Device, Your Device Count Has Already At the Limit. Please "
                   "Delete an Existing Device or Upgrade Your Plan");

// Sign-up and code answers that the account pages show themselves.
inline const QString alreadyRegistered =
    QStringLiteral("User Already Registered, Please SignIn Using Email and Password");

// Plan limits, recognised by equality: marking one favourite too many, adding a favourite clip
// that is kept but not as a favourite, and a plan whose whole space is taken by locked clips.
inline const QString favouriteLimit =
    QStringLiteral("Favorite Clip Count Limit of Your Plan has reached. Please Upgrade Your "
                   "Relavo Plan for More Favorite Clips");
inline const QString favouriteNotKept = QStringLiteral(
    "Please note that you have exceeded the limit for adding favorite clips. As a result, "
    "this clip won't be saved as a favorite. You may consider upgrading your package.");
inline const QString lockedSpace = QStringLiteral(
    "Please Note That Clip Limit of your Plan has reached as Your All Clip Space has taken by "
    "Locked Clips. Please Unlock or Delete Unnecessary Locked Clips to Free up Space for New "
    "Clips.Or You may consider Upgrading your Plan.");
} // namespace ServiceTexts
