#pragma once

#include <QString>

// What identifies this PC and its user to the service: the machine's identifier and the name of
// the signed-in user of the operating system.
struct DeviceInfo {
    // Empty when the system keeps none.
    QString machineId;
    // Empty when the system reports none.
    QString userName;

    // Throws std::runtime_error when the system cannot be asked at all.
    static DeviceInfo read();
};
