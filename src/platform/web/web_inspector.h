// The inspector's data for the page: the page draws the inspector (web/
// inspector.js) from what the program's inspection holds, asked for through
// the exported functions of web_inspector.cpp.
#pragma once

#include "platform/inspector/inspection.h"

// Takes the program's inspection source when the platform opens (null: no
// inspector), and forgets it when the platform closes, before the pictures
// it reads are released.
void web_inspector_start(const Inspection* (*inspect)());
