#pragma once
// Wave sounds played asynchronously (button hover and click sounds).
//
// A relative name such as ".\resources\click.wav" is resolved against the
// program folder; backslashes count as folder separators. A file that is
// missing or cannot be played plays nothing and reports nothing; where the
// machine has no audio output nothing is played and nothing is logged.
// Starting a sound ends the one still playing.
#include <QString>
#include <functional>

namespace Sound {

// Starts playing file; true when playing began (or was queued to begin once
// the file is decoded).
bool PlayWave(const QString& file);

// The absolute path a sound name stands for (no check that it exists).
QString ResolveSoundPath(const QString& file);

// Test seam: every PlayWave goes to this player instead (it receives the
// name as given). An empty function restores the real player.
using Player = std::function<bool(const QString& file)>;
void setPlayer(Player player);

}
