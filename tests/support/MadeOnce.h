// Files and answers of an outside tool (ffmpeg, ffprobe) that depend only on the media
// fixtures and the command: made once into the fixture folder's "made" folder and kept
// there, so that every later test, and every later pass of the build (they share the
// fixtures), that asks for the same finds it made instead of running the tool again.
//
// The command may name fixtures, files made this way and lavfi sources; it must not read
// a file a test made itself. Every file the command names as a word of its own ('quoted'
// or not) is part of what is kept by its size and time, so a fixture made anew makes what
// came from it anew. A command that fails keeps nothing.
#pragma once

#include <string>

namespace vantrel::test {

// The file ACommand writes where it says "{out}" (a name ending in AExt, ".mp4"); empty
// when the command fails. The file is shared: read it, never change it.
std::string MadeOnce(const std::string& ACommand, const std::string& AExt);
// The same file copied to ATarget (whose extension is the one the command writes), for a
// test that needs it under a name and in a folder of its own; false when the command fails.
bool MadeOnceAs(const std::string& ACommand, const std::string& ATarget);
// What ACommand writes to its standard output; empty, and nothing kept, when it fails.
std::string OutputOnce(const std::string& ACommand);
// What ACommand, a question about AFile, writes to its standard output (empty when it
// fails): asked once when AFile is a fixture (its answer is the same for every test), on
// every call otherwise.
std::string AnswerAbout(const std::string& AFile, const std::string& ACommand);

}  // namespace vantrel::test
