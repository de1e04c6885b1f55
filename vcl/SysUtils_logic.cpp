/*
 * Splits paths, formats numbers, upper-cases ASCII letters and encodes UTF-8, each function
 * returning a new string. The path functions look only at characters, not at the disk. An
 * Exception encodes its message once, through WideToUtf8, and keeps both forms.
 */
#include "SysUtils.h"

// Members initialise in declared order, so FMessage must be declared before FNarrow, which reads
// it after the move.
Exception::Exception(UnicodeString message) : FMessage(std::move(message)), FNarrow(WideToUtf8(FMessage)) {}

UnicodeString IntToStr(long long value) { return std::to_wstring(value); }

// Keeps the separator, so this result plus ExtractFileName rebuilds the input: C:a.txt splits into
// C: and a.txt.
UnicodeString ExtractFilePath(const UnicodeString& fileName) {
    const std::size_t at = fileName.find_last_of(L"\\:");
    return at == UnicodeString::npos ? UnicodeString() : fileName.substr(0, at + 1);
}

UnicodeString ExtractFileName(const UnicodeString& fileName) {
    const std::size_t at = fileName.find_last_of(L"\\:");
    return at == UnicodeString::npos ? fileName : fileName.substr(at + 1);
}

UnicodeString ExtractFileExt(const UnicodeString& fileName) {
    // Separators are searched too, so a folder's dot is not taken: C:\v1.2\readme stops at the
    // last backslash and yields empty.
    const std::size_t at = fileName.find_last_of(L".\\:");
    if (at == UnicodeString::npos || fileName[at] != L'.') return UnicodeString();
    return fileName.substr(at);
}

UnicodeString IncludeTrailingBackslash(const UnicodeString& path) {
    if (!path.empty() && path.back() == L'\\') return path;
    return path + L'\\';
}

UnicodeString UpperCase(const UnicodeString& text) {
    UnicodeString out = text;
    for (wchar_t& c : out)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    return out;
}

std::string WideToUtf8(const UnicodeString& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned long c = static_cast<unsigned long>(text[i]) & 0xFFFFFFFFul;
        if (sizeof(wchar_t) == 2 && c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
            const unsigned long low = static_cast<unsigned long>(text[i + 1]) & 0xFFFF;
            if (low >= 0xDC00 && low < 0xE000) {
                // D83D DE00 becomes 0x10000 + 0xF400 + 0x200 = 0x1F600; stepping i then keeps the
                // low half from being encoded again.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}
