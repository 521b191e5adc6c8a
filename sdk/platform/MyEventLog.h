#pragma once
// Kinds of backend log events; the name of a kind is the path segment of its request.

#include <cstdint>
#include <string>

namespace Myapi {

enum class MyEventLog : int32_t {
    login = 0,
    logLevel = 1,
    logInApp = 2,
    logResource = 3,
    logSessionMode = 4,
    logAd = 5,
    logDie = 6,
    AdsMaxConversionData = 7,
};

// The member name of `kind` (its decimal value for a value outside the enumeration).
inline std::string EventName(MyEventLog kind) {
    switch (kind) {
        case MyEventLog::login:
            return "login";
        case MyEventLog::logLevel:
            return "logLevel";
        case MyEventLog::logInApp:
            return "logInApp";
        case MyEventLog::logResource:
            return "logResource";
        case MyEventLog::logSessionMode:
            return "logSessionMode";
        case MyEventLog::logAd:
            return "logAd";
        case MyEventLog::logDie:
            return "logDie";
        case MyEventLog::AdsMaxConversionData:
            return "AdsMaxConversionData";
    }
    return std::to_string(static_cast<int32_t>(kind));
}

}  // namespace Myapi
