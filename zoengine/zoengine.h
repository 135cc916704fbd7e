/*
 * zoengine: the engine access library. A program reaches the running
 * Zoetrians engine of a game through these five calls: it asks which game
 * ran last, connects to that game's engine, has the engine execute VESK text
 * and fetches the engine's reply.
 *
 * With the environment variable ZOETRIANS_ENGINE set to HOST:PORT, the
 * engine is the one behind the relay (zoetrians-relay) there, reached over
 * TCP with the relay's token (ZOETRIANS_ENGINE_TOKEN, or the token file the
 * relay wrote for this user); every call keeps its meaning and its codes.
 *
 * Texts are NUL-terminated strings of 8-bit characters. Handles, sizes and
 * results are 32-bit signed integers. Every call may come from any thread;
 * calls on one connection are carried out one at a time, and a disconnect
 * may come from another thread while an execution on the same connection
 * is still running (the execution finishes or fails, nothing is freed
 * under it).
 */
#ifndef ZOENGINE_ZOENGINE_H_
#define ZOENGINE_ZOENGINE_H_

#include <stdint.h>

#if defined(__GNUC__)
#define ZOETRIANS_API __attribute__((visibility("default")))
#else
#define ZOETRIANS_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes. They never change meaning; new ones are only ever added. */
enum {
  /* The call did what it was asked. */
  ZOETRIANS_OK = 0,
  /* No engine runs the named game (its channel cannot be opened, or it is
   * not an engine's channel); for ZoetriansLastGame: no game is registered
   * as the one that ran last. */
  ZOETRIANS_NO_ENGINE = 1,
  /* The engine did not take the request: another program held the channel
   * for longer than half a second, the request is larger than the engine's
   * block, or the engine ended before it answered. There is no reply. */
  ZOETRIANS_NOT_ANSWERED = 2,
  /* The engine ran the text and reported an error; the reply is the
   * engine's error message. */
  ZOETRIANS_ENGINE_ERROR = 3,
  /* The handle names no open connection: it was never given out, or its
   * connection has been closed. */
  ZOETRIANS_BAD_HANDLE = 4,
  /* A pointer argument is null, a size is negative, or a buffer is too
   * small for the text (which is then cut to fit, NUL-terminated). */
  ZOETRIANS_BAD_ARGUMENT = 5,
  /* All connections this process may hold at once are open. */
  ZOETRIANS_TOO_MANY_CONNECTIONS = 6,
  /* The library could not get the memory it needed; the call did nothing
   * (an execution keeps no reply). */
  ZOETRIANS_OUT_OF_MEMORY = 7
};

/* Writes the name of the game that ran last (the registry's default game;
 * behind a relay, the relay's game, or the registry's when the relay cannot
 * be reached) into `buffer` of `size` bytes, NUL-terminated. Returns ZOETRIANS_OK;
 * ZOETRIANS_NO_ENGINE with an empty text when no game is registered;
 * ZOETRIANS_BAD_ARGUMENT when the name does not fit (it is cut to size - 1
 * bytes) or `buffer` is null or `size` < 1 (nothing written). Never ends
 * the process. */
ZOETRIANS_API int32_t ZoetriansLastGame(char* buffer, int32_t size);

/* Connects to the engine that runs `gameName` and writes the new
 * connection's handle, which is never 0, to `*handle`. Returns ZOETRIANS_OK,
 * ZOETRIANS_NO_ENGINE, ZOETRIANS_TOO_MANY_CONNECTIONS or
 * ZOETRIANS_BAD_ARGUMENT; on failure `*handle` is set to 0 (when `handle`
 * is not null). */
ZOETRIANS_API int32_t ZoetriansConnect(const char* gameName, int32_t* handle);

/* Has the engine execute the VESK text `text` (which may be empty) and
 * keeps its reply for ZoetriansResult, replacing the previous one. Blocks
 * until the engine answers or ends. Returns ZOETRIANS_OK,
 * ZOETRIANS_NOT_ANSWERED (empty reply), ZOETRIANS_ENGINE_ERROR (the reply
 * is the engine's message), ZOETRIANS_NO_ENGINE (the engine went away
 * earlier and none runs the game now; empty reply), ZOETRIANS_BAD_HANDLE
 * or ZOETRIANS_BAD_ARGUMENT. After an engine has ended, the next call
 * connects afresh to the game's engine, so a restarted engine is found. */
ZOETRIANS_API int32_t ZoetriansExecute(int32_t handle, const char* text);

/* Fetches the reply to the connection's last execution.
 * With `buffer` null and `size` 0: returns the number of bytes the reply
 * needs, its terminating NUL included, always at least 1 (also for a bad
 * handle, which the filling call then reports).
 * With a buffer: copies the reply into it, NUL-terminated, and returns
 * ZOETRIANS_OK; ZOETRIANS_BAD_ARGUMENT when it does not fit (cut to
 * size - 1 bytes) or `size` is negative; ZOETRIANS_BAD_HANDLE with an empty
 * text written. With no reply (no execution yet, or one that got no answer)
 * the text is empty. */
ZOETRIANS_API int32_t ZoetriansResult(int32_t handle, char* buffer, int32_t size);

/* Closes the connection `*handle` and sets `*handle` to 0. Returns
 * ZOETRIANS_OK, ZOETRIANS_BAD_HANDLE (for 0 too: closing nothing is
 * harmless) or ZOETRIANS_BAD_ARGUMENT for a null pointer. An execution
 * still running on the connection in another thread finishes first; its
 * connection is closed when it returns. */
ZOETRIANS_API int32_t ZoetriansDisconnect(int32_t* handle);

#ifdef __cplusplus
}
#endif

#endif /* ZOENGINE_ZOENGINE_H_ */
