# The apt source of the user-mode emulator, printed as one-line entries (tools/wine32-setup.sh):
#   emulator_source.py SOURCE_LIST SOURCE_PARTS OS_RELEASE SUITE
# The machine's own Debian archive: the first entry that apt reads from SOURCE_LIST and then
# SOURCE_PARTS (*.list and *.sources by name, one-line and deb822 form) that is a "deb" entry,
# enabled, with component main and among its suites exactly VERSION_CODENAME of OS_RELEASE;
# printed at SUITE, component main, signed by the keys that entry names (the archive's keyring
# where it names none), one line for each of the entry's URIs, which are mirrors of each other.
# Fails with the reason where there is no such entry, or its keys are a key block that a
# one-line entry cannot hold.
import os, re, shlex, sys
listed, parts, os_release, suite = sys.argv[1:]
parts = parts.rstrip('/') or '/'
default_keyring = '/usr/share/keyrings/debian-archive-keyring.gpg'

def fail(message):
    sys.exit('wine32-setup: ' + message)

def read(path):
    try:
        with open(path, encoding='utf-8') as f:
            return f.read()
    except OSError as e:
        fail('cannot read %s: %s' % (path, e.strerror))
    except UnicodeDecodeError:
        fail('%s is not UTF-8 text' % path)

release = None
for line in read(os_release).splitlines():
    name, sep, value = line.partition('=')
    if sep and name.strip() == 'VERSION_CODENAME':
        try:
            words = shlex.split(value)
        except ValueError:
            fail('%s: unreadable VERSION_CODENAME line: %s' % (os_release, line))
        release = words[0] if len(words) == 1 else ''
if not release:
    fail('%s names no release code name (VERSION_CODENAME)' % os_release)

# (where, types, uris, suites, components, signed_by), in the order apt reads them.
def one_line_entries(path):
    for number, line in enumerate(read(path).splitlines(), 1):
        line = line.split('#', 1)[0].strip()
        if not line:
            continue
        where = '%s:%d' % (path, number)
        kind, rest = (line.split(None, 1) + [''])[:2]
        if kind not in ('deb', 'deb-src'):
            fail('%s: unknown type of entry %r: %s' % (where, kind, line))
        signed_by = None
        if rest.startswith('['):
            end = rest.find(']')
            if end < 0:
                fail('%s: the options of the entry have no closing "]": %s' % (where, line))
            for option in rest[1:end].split():
                key, sep, value = option.partition('=')
                if sep and key.lower() == 'signed-by':
                    signed_by = value
            rest = rest[end + 1:]
        words = rest.split()
        if len(words) < 2:
            fail('%s: malformed entry (no URI and suite): %s' % (where, line))
        yield where, [kind], words[:1], words[1:2], words[2:], signed_by

def deb822_entries(path):
    stanza, start, field = {}, 0, None
    lines = read(path).splitlines() + ['']
    for number, line in enumerate(lines, 1):
        if line.startswith('#'):
            continue
        if not line.strip():
            if stanza:
                yield '%s:%d' % (path, start), stanza
            stanza, field = {}, None
            continue
        if line[0] in ' \t':
            if field is None:
                fail('%s:%d: a continuation line outside any field' % (path, number))
            stanza[field] += '\n' + line.strip()
            continue
        name, sep, value = line.partition(':')
        if not sep or not name.strip() or ' ' in name.strip():
            fail('%s:%d: not a field of a deb822 stanza: %s' % (path, number, line))
        if not stanza:
            start = number
        field = name.strip().lower()
        stanza[field] = value.strip()

def deb822_as_entries(path):
    for where, stanza in deb822_entries(path):
        enabled = stanza.get('enabled', 'yes').strip().lower()
        if enabled in ('no', 'false', 'without', 'off', 'disable'):
            continue
        yield (where, stanza.get('types', '').split(), stanza.get('uris', '').split(),
               stanza.get('suites', '').split(), stanza.get('components', '').split(),
               stanza.get('signed-by'))

def entries():
    if os.path.exists(listed):
        yield from one_line_entries(listed)
    if os.path.isdir(parts):
        try:
            names = sorted(os.listdir(parts))
        except OSError as e:
            fail('cannot read %s: %s' % (parts, e.strerror))
        for name in names:
            if not re.fullmatch(r'[A-Za-z0-9_.-]+', name):
                continue
            path = os.path.join(parts, name)
            if name.endswith('.list'):
                yield from one_line_entries(path)
            elif name.endswith('.sources'):
                yield from deb822_as_entries(path)

for where, types, uris, suites, components, signed_by in entries():
    if 'deb' in types and release in suites and 'main' in components and uris:
        # Keyrings and fingerprints, comma-separated in a one-line entry.
        keys = ','.join((signed_by or '').replace(',', ' ').split()) or default_keyring
        if '-----BEGIN' in keys:
            fail('the apt source for %r (%s) holds its key in Signed-By as a key block, which '
                 'a one-line entry cannot carry; name a keyring file there instead'
                 % (release, where))
        for uri in uris:
            print('deb [signed-by=%s] %s %s main' % (keys, uri, suite))
        sys.exit(0)
fail("no apt source for Debian's own release %r (a 'deb' entry with suite %s and component main) "
     'in %s or %s/*.list, *.sources; the emulator comes from that archive\'s suite %s'
     % (release, release, listed, parts, suite))
