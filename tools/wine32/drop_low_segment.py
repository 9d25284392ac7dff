# Turns the program header of the loadable segment at 0x08048000 (the build-id note, far
# below the preloader's code) of the 32-bit ELF file PATH into PT_NULL, in place. Fails
# unless exactly that one header is found (tools/wine32-setup.sh).
#   drop_low_segment.py PATH
import struct, sys
path = sys.argv[1]
data = bytearray(open(path, 'rb').read())
if data[:5] != b'\x7fELF\x01':
    sys.exit('wine32-setup: %s is not a 32-bit ELF file' % path)
phoff, = struct.unpack_from('<I', data, 28)
phentsize, phnum = struct.unpack_from('<HH', data, 42)
low = [i for i in range(phnum)
       if struct.unpack_from('<II', data, phoff + i * phentsize + 4)[1] < 0x10000000
       and struct.unpack_from('<I', data, phoff + i * phentsize)[0] == 1]
if len(low) != 1:
    sys.exit('wine32-setup: %s: expected one low loadable segment, found %d' % (path, len(low)))
struct.pack_into('<I', data, phoff + low[0] * phentsize, 0)
open(path, 'wb').write(data)