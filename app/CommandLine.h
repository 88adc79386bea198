#pragma once
// The informational command-line options of the program, handled before anything else starts.
namespace Qorva {

// Finds the first of argv[1 .. argc-1] equal to option, rotates it to the last place (the ones
// behind it move up, in order), shortens argc by one and returns true. argv[0] is never looked at.
bool takeOption(int& argc, char** argv, const char* option);

// Handles "--console" (nothing to attach here), then the first of "--version", "--locations" and
// "--qt", which prints to standard output; true when the program must end with exit code 0.
bool parseCommandLine(int& argc, char**& argv);

} // namespace Qorva
