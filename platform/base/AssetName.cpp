/*
 * Accepts ASCII characters from a fixed set, so slashes, spaces and accented letters fail.
 */
#include "platform/base/AssetName.h"

bool IsPlainAssetName(const std::string& name) {
    if (name.empty() || name.size() > 96 || name.front() == '.' || name.front() == '-') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    // Single inner dots pass, as in `a.b`.
    return name.find("..") == std::string::npos;
}
