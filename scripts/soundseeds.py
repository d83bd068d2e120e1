# Writes fuzz seeds of sound files as common tools leave them, from a shipped WAV and OGG file:
# a cut copy, a recording whose lengths were never written, a chunk cut off after the data, tags
# after the last OGG page and a cut last page. Usage: soundseeds.py WAV OGG WAV_DIR OGG_DIR
import struct
import sys
from pathlib import Path


def le32(value):
    return struct.pack('<I', value)


def last_page(ogg):
    # Each page is its 27-byte header, its segment table and the segments the table lists.
    at = last = 0
    while at + 27 <= len(ogg):
        last = at
        segments = ogg[at + 26]
        at += 27 + segments + sum(ogg[at + 27:at + 27 + segments])
    return last


def main():
    wav = Path(sys.argv[1]).read_bytes()
    ogg = Path(sys.argv[2]).read_bytes()
    wav_dir, ogg_dir = Path(sys.argv[3]), Path(sys.argv[4])
    data = wav.index(b'data')
    page = last_page(ogg)
    seeds = {
        wav_dir / 'cutcopy.wav': wav[:len(wav) * 2 // 3],
        wav_dir / 'recorder.wav':
            wav[:4] + le32(0xffffffff) + wav[8:data + 4] + le32(0xffffffff) + wav[data + 8:],
        wav_dir / 'cutchunk.wav': wav + b'LIST' + le32(100) + b'INFO',
        ogg_dir / 'tagged.ogg': ogg + b'TAG' + b' ' * 125,
        ogg_dir / 'cutpage.ogg': ogg[:(page + len(ogg)) // 2],
    }
    for path, content in seeds.items():
        path.write_bytes(content)


if __name__ == '__main__':
    main()
