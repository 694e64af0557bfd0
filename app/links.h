// The window's three outside links. The hosts are kept here, in one place.
#pragma once

#include <QUrl>

namespace vx {

// E-mail to the author, with the program's name and version as subject.
QUrl ContactMailUrl();
// The page where updates are found.
QUrl UpdatePageUrl();
// The publisher's catalogue page named in the advertising line.
QUrl PublisherPageUrl();

} // namespace vx
