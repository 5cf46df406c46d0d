#pragma once

#include <stdexcept>
#include <string>

// Raised when an object is asked to copy from an object of a kind it cannot copy.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An object whose published values can be copied from another object.
class TPersistent {
public:
    TPersistent() = default;
    TPersistent(const TPersistent&) = default;
    TPersistent& operator=(const TPersistent&) = default;
    virtual ~TPersistent() = default;

    virtual std::string ClassName() const { return "TPersistent"; }

    // Copies what it can from `source`; fails with EConvertError and changes nothing otherwise.
    virtual void Assign(const TPersistent& source);
};
