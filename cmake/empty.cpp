// Keeps a folder's library valid while it has no sources of its own.
