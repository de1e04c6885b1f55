#pragma once
// Exceptions and string helpers of the class library.
#include <exception>
#include <string>

#include "Types.h"

class Exception : public std::exception {
public:
    explicit Exception(UnicodeString message);
    const UnicodeString& Message() const { return FMessage; }
    const char* what() const noexcept override { return FNarrow.c_str(); }

private:
    UnicodeString FMessage;
    std::string FNarrow;   // UTF-8 copy for what()
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
};

class EStreamError : public Exception {
public:
    using Exception::Exception;
};

class EFOpenError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};

UnicodeString IntToStr(long long value);

// The folder part of a path, with its trailing backslash (or colon); empty without one.
UnicodeString ExtractFilePath(const UnicodeString& fileName);
UnicodeString ExtractFileName(const UnicodeString& fileName);
// The extension with its dot ("" when none), as written.
UnicodeString ExtractFileExt(const UnicodeString& fileName);
UnicodeString IncludeTrailingBackslash(const UnicodeString& path);
UnicodeString UpperCase(const UnicodeString& text);   // ASCII letters only

std::string WideToUtf8(const UnicodeString& text);

// Windows builds only (SysUtils.cpp).
bool FileExists(const UnicodeString& fileName);
// The full file name of a loaded module; the program itself for nullptr.
UnicodeString GetModuleName(void* module = nullptr);
// The folder that holds the program's file, with its trailing backslash.
UnicodeString ProgramFolderPath();
