#!/usr/bin/env python3
"""A TCP proxy of the tests' own that delays what it carries, for network matches on one
machine (this kernel has no netem). It adds a round trip of ROUND_TRIP_MS +- JITTER_MS: each
chunk waits half of each in either direction, never overtaking the one before it, as one TCP
stream cannot reorder.

Usage: delay_proxy.py LISTEN_PORT TARGET_PORT ROUND_TRIP_MS JITTER_MS [SECONDS]
Listens on 127.0.0.1 only; prints "listening PORT" (LISTEN_PORT 0: any free one) and stops
by itself after SECONDS (default 600)."""
import asyncio
import random
import sys


async def pipe(reader, writer, delay, jitter):
    loop = asyncio.get_running_loop()
    last = 0.0
    queue = asyncio.Queue()

    async def send():
        while True:
            due, data = await queue.get()
            if data is None:
                break
            wait = due - loop.time()
            if wait > 0:
                await asyncio.sleep(wait)
            writer.write(data)
            await writer.drain()
        writer.close()

    sender = asyncio.create_task(send())
    try:
        while True:
            data = await reader.read(65536)
            if not data:
                break
            due = max(last, loop.time() + (delay + random.uniform(-jitter, jitter)) / 1000)
            last = due
            await queue.put((due, data))
    except ConnectionError:
        pass
    await queue.put((0, None))
    try:
        await sender
    except ConnectionError:
        pass


async def main():
    listen, target, delay, jitter = (int(a) for a in sys.argv[1:5])
    seconds = float(sys.argv[5]) if len(sys.argv) > 5 else 600
    # Half the round trip each way.
    one_way, spread = delay / 2, jitter / 2

    async def serve(client_reader, client_writer):
        try:
            server_reader, server_writer = await asyncio.open_connection("127.0.0.1", target)
        except OSError:
            client_writer.close()
            return
        await asyncio.gather(pipe(client_reader, server_writer, one_way, spread),
                             pipe(server_reader, client_writer, one_way, spread))

    server = await asyncio.start_server(serve, "127.0.0.1", listen)
    print("listening", server.sockets[0].getsockname()[1], flush=True)
    try:
        await asyncio.wait_for(server.serve_forever(), seconds)
    except asyncio.TimeoutError:
        pass


if __name__ == "__main__":
    asyncio.run(main())
