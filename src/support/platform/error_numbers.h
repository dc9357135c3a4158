// The program's error numbers: the exit code and the number in the message of
// a run that ends through the I/O check or another run-time error.
#pragma once

constexpr int kErrFileNotFound = 2;
constexpr int kErrPathNotFound = 3;
constexpr int kErrTooManyFiles = 4;
constexpr int kErrAccessDenied = 5;
constexpr int kErrDiskRead = 100;
constexpr int kErrDiskWrite = 101;
constexpr int kErrFileNotOpen = 103;
constexpr int kErrInvalidPointer = 200;
constexpr int kErrHeapOverflow = 203;
