#pragma once
// Small device helpers of the ad adapters.

namespace zephra::sdk {

class SdkUtil {
public:
    // Tablet-shaped screen: the longer side is less than 1.65 times the shorter; false for a
    // screen with a zero or negative side.
    static bool isiPad(int screenWidth, int screenHeight) {
        if (screenWidth <= 0 || screenHeight <= 0) return false;
        const int longer = screenWidth > screenHeight ? screenWidth : screenHeight;
        const int shorter = screenWidth > screenHeight ? screenHeight : screenWidth;
        return static_cast<double>(longer) < 1.65 * static_cast<double>(shorter);
    }
};

}  // namespace zephra::sdk
