#!/usr/bin/env python3
"""A small signed apt archive, and an HTTP server for it that can fail on purpose.

  archive.py build --key GPGHOME --suite SUITE ARCHIVE [DEB...]
      Puts the DEBs into ARCHIVE/pool/SUITE/ (each replacing the files there of the same
      package and architecture) and writes the indexes of SUITE anew from what the pool
      then holds: dists/SUITE/main/binary-ARCH/Packages for each architecture found,
      dists/SUITE/Release and dists/SUITE/InRelease, clearsigned with the secret key in
      the gpg home GPGHOME.

  archive.py serve RULES LOG ROOT...
      Serves the directories ROOT on 127.0.0.1, each under the URL path /NAME/, NAME being
      its basename. Prints "PORT CLOSED" on stdout once listening: PORT is the server's;
      CLOSED is a port held bound but never listened on, so that connections to it are
      refused for as long as the server runs. Runs until its standard input ends.
      Before every request it reads RULES, lines "SUBSTRING ACTION" (a missing file holds
      none); the first line whose SUBSTRING occurs in the request's path decides:
        refuse  close the connection without a response
        cut     200 with the full Content-Length, then half the body, then close
        500     an internal server error
        404     not found
      Other requests are answered with the file, or 404 where there is none. Each request
      appends "PATH ACTION" to LOG, ACTION being the rule's or the status sent (200, 404).
      Every response closes its connection (HTTP/1.0); If-Modified-Since is ignored.
"""
import argparse
import concurrent.futures
import hashlib
import http.server
import os
import shutil
import socket
import subprocess
import sys
import threading
import time
import urllib.parse


def control(deb):
    return subprocess.run(['dpkg-deb', '-f', deb], check=True, capture_output=True,
                          text=True).stdout.rstrip('\n')


def field(stanza, name):
    for line in stanza.splitlines():
        key, sep, value = line.partition(':')
        if sep and key.lower() == name.lower():
            return value.strip()
    sys.exit('archive.py: the control file has no %s field:\n%s' % (name, stanza))


def digests(path):
    with open(path, 'rb') as f:
        data = f.read()
    return len(data), hashlib.md5(data).hexdigest(), hashlib.sha256(data).hexdigest()


def build(args):
    pool = os.path.join(args.archive, 'pool', args.suite)
    os.makedirs(pool, exist_ok=True)
    names = sorted(os.listdir(pool))
    with concurrent.futures.ThreadPoolExecutor() as workers:
        stanzas = dict(zip(names, workers.map(control, [os.path.join(pool, n) for n in names])))
    for deb in args.debs:
        new = control(deb)
        key = field(new, 'Package'), field(new, 'Architecture')
        for name, old in list(stanzas.items()):
            if (field(old, 'Package'), field(old, 'Architecture')) == key:
                os.remove(os.path.join(pool, name))
                del stanzas[name]
        # Named as in Debian's pools, without the version's epoch.
        name = '%s_%s_%s.deb' % (key[0], field(new, 'Version').split(':', 1)[-1], key[1])
        shutil.copyfile(deb, os.path.join(pool, name))
        stanzas[name] = new

    dists = os.path.join(args.archive, 'dists', args.suite)
    shutil.rmtree(dists, ignore_errors=True)
    indexes = {}
    for name, stanza in sorted(stanzas.items()):
        size, md5, sha256 = digests(os.path.join(pool, name))
        index = 'main/binary-%s/Packages' % field(stanza, 'Architecture')
        indexes.setdefault(index, []).append(
            '%s\nFilename: pool/%s/%s\nSize: %d\nMD5sum: %s\nSHA256: %s\n'
            % (stanza, args.suite, name, size, md5, sha256))
    for index, entries in indexes.items():
        path = os.path.join(dists, index)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w') as f:
            f.write('\n'.join(entries))

    listed = {'MD5Sum': [], 'SHA256': []}
    for index in sorted(indexes):
        size, md5, sha256 = digests(os.path.join(dists, index))
        listed['MD5Sum'].append(' %s %d %s' % (md5, size, index))
        listed['SHA256'].append(' %s %d %s' % (sha256, size, index))
    architectures = sorted(index.split('/')[1][len('binary-'):] for index in indexes)
    release = os.path.join(dists, 'Release')
    os.makedirs(dists, exist_ok=True)
    with open(release, 'w') as f:
        f.write('Origin: fenu-test\nLabel: fenu-test\nSuite: %s\nCodename: %s\n'
                'Date: %s\nArchitectures: %s\nComponents: main\n'
                % (args.suite, args.suite, time.strftime('%a, %d %b %Y %H:%M:%S UTC', time.gmtime()),
                   ' '.join(architectures)))
        for name, lines in listed.items():
            f.write('%s:\n%s\n' % (name, '\n'.join(lines)))
    subprocess.run(['gpg', '--homedir', args.key, '--batch', '--yes', '--clearsign',
                    '--output', os.path.join(dists, 'InRelease'), release], check=True)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.0'
    roots = {}
    rules_path = log_path = None
    log_lock = threading.Lock()

    def log_message(self, format, *args):
        pass

    def record(self, path, action):
        with self.log_lock, open(self.log_path, 'a') as f:
            f.write('%s %s\n' % (path, action))

    def action(self, path):
        try:
            with open(self.rules_path) as f:
                lines = f.read().splitlines()
        except FileNotFoundError:
            return None
        for line in lines:
            words = line.split()
            if len(words) == 2 and words[0] in path:
                return words[1]
        return None

    def file(self, path):
        name, _, rest = path.lstrip('/').partition('/')
        root = self.roots.get(name)
        if root is None:
            return None
        full = os.path.realpath(os.path.join(root, rest))
        if not full.startswith(root + os.sep) or not os.path.isfile(full):
            return None
        return full

    def send(self, status, body, length=None):
        self.send_response(status)
        self.send_header('Content-Type', 'application/octet-stream')
        self.send_header('Content-Length', str(len(body) if length is None else length))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        self.close_connection = True
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        action = self.action(path)
        self.record(path, action or ('200' if self.file(path) else '404'))
        if action == 'refuse':
            return
        if action in ('500', '404'):
            self.send(int(action), b'')
            return
        full = self.file(path)
        if full is None:
            self.send(404, b'')
            return
        with open(full, 'rb') as f:
            body = f.read()
        if action == 'cut':
            self.send(200, body[:len(body) // 2], len(body))
        else:
            self.send(200, body)


def serve(args):
    Handler.roots = {os.path.basename(os.path.realpath(root)): os.path.realpath(root)
                     for root in args.roots}
    Handler.rules_path, Handler.log_path = args.rules, args.log
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
    server.daemon_threads = True
    closed = socket.socket()
    closed.bind(('127.0.0.1', 0))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(server.server_address[1], closed.getsockname()[1], flush=True)
    sys.stdin.buffer.read()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    commands = parser.add_subparsers(dest='command', required=True)
    b = commands.add_parser('build')
    b.add_argument('archive')
    b.add_argument('--suite', required=True)
    b.add_argument('--key', required=True)
    b.add_argument('debs', nargs='*')
    s = commands.add_parser('serve')
    s.add_argument('rules')
    s.add_argument('log')
    s.add_argument('roots', nargs='+')
    args = parser.parse_args()
    {'build': build, 'serve': serve}[args.command](args)


if __name__ == '__main__':
    main()
