/*
 * Splits the comma-separated text of a BD_FIELDS list into the names that Visit pairs with members
 * by position.
 */
#include "platform/core/Fields.h"

FieldNames::FieldNames(const char* commaSeparated) {
    std::string current;
    for (const char* p = commaSeparated;; ++p) {
        if (*p == ',' || *p == '\0') {
            names_.push_back(current);
            current.clear();
            if (*p == '\0') break;
        } else if (*p != ' ' && *p != '\n' && *p != '\t') {
            current += *p;
        }
    }
}
