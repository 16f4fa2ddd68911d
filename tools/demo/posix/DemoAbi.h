// How the demo calls the library's exported member functions on Linux: as
// plain functions whose first argument is the object.
#pragma once

#define DEMO_MEMBER_CALL
