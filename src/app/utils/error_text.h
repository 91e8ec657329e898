#pragma once

#include <QString>

#include <exception>

// The Korean sentence that tells the user what went wrong, chosen by the kind of a core error:
// a FileError names the file and the system's reason, a FormatError what is wrong with the data
// and where, a StorageError what happened to the database and its file, an IcsError why a
// calendar file was refused, a WorkspaceError what went missing; running out of memory says so.
// Only an exception of no known kind is shown with its own (English) text. Every place that shows
// an error to the user words it here.
QString errorText(const std::exception &error);
