#include "numbered_names.h"

namespace {

constexpr int kWidestNumber = 10;

}  // namespace

std::string NumberedNames::Name(unsigned index) const {
    std::string digits = std::to_string(index);
    if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
    return before + digits + after;
}

bool LooksNumbered(const std::string& text) { return text.find('%') != std::string::npos; }

bool ParseNumberedNames(const std::string& text, NumberedNames* names, std::string* error) {
    NumberedNames result;
    std::string* part = &result.before;
    bool converted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            part->push_back(text[i]);
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '%') {
            part->push_back('%');
            ++i;
            continue;
        }
        size_t j = i + 1;
        int width = 0;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9' && width <= kWidestNumber)
            width = width * 10 + (text[j++] - '0');
        if (converted || j == text.size() || text[j] != 'd' || width > kWidestNumber) {
            *error = "the numbered name " + text + " must hold exactly one %d, %Nd or %0Nd";
            return false;
        }
        converted = true;
        result.width = width;
        part = &result.after;
        i = j;
    }
    if (!converted) {
        *error = "the numbered name " + text + " must hold exactly one %d, %Nd or %0Nd";
        return false;
    }
    *names = std::move(result);
    return true;
}
