#pragma once
// A file not found where a file of the same name in other letter case is: sites
// written on a system whose file names ignore case often name their files so.
#include <string>

// The path as the disk has it, where `file` does not exist but a path that differs
// from it only in the case of its ASCII letters names a regular file; else empty.
std::string SameNameOtherCase(const std::string& file);

// A line for a message about `file` not found, led by a line break: which file of
// another case exists and that this system tells such names apart; empty when
// SameNameOtherCase finds none.
std::string CaseMismatchNote(const std::string& file);
