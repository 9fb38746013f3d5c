#pragma once

#include <QString>

namespace torvane::platform {

// The scripts the browser runs in its pages, in a world of its own.

// The page body's text (innerText), or null when the document is not text:
// an HTML page or a plain-text answer (which the browser shows as a body
// holding the text, whatever its charset) has a body; a download, an image,
// or any other document has none to read.
QString BodyTextScript();

// Sets one member of the body's style to value, when the document is text
// as above; does nothing otherwise. Both strings go into the script as data.
QString BodyStyleScript(const QString& member, const QString& value);

// Whether the user has changed a field of a form on the page: typed into a
// text box, ticked a box, chosen an option. True or false.
QString TypedIntoScript();

} // namespace torvane::platform
