#!/usr/bin/env node
'use strict';

// Local stand-in for the Relavo service: the REST API on one port and the
// Socket.IO 2 real-time channel on another. See README.md.

const path = require('node:path');
const { DEFAULTS } = require('./lib/defaults');

const USAGE = `usage: node server.js [options]
  --rest-port N        REST port (default ${DEFAULTS.restPort}; 0 picks a free port)
  --socket-port N      real-time channel port (default ${DEFAULTS.socketPort}; 0 picks a free port)
  --host ADDRESS       address to bind (default ${DEFAULTS.host})
  --data DIR           keep the state in DIR/state.json across restarts
  --service-token T    service access token expected in the "token" query parameter
  --client-token T     client token expected in the "CustomToken" header
  --ping-interval MS   Engine.IO ping interval announced to clients (default ${DEFAULTS.pingInterval})
  --ping-timeout MS    Engine.IO ping timeout (default ${DEFAULTS.pingTimeout})
  --log-requests       write one log line per REST request
  --tls-cert FILE      serve both ports over TLS with this PEM certificate (chain) ...
  --tls-key FILE       ... and this PEM private key (both or neither)
  --help               show this text
`;

function parseArgs(argv) {
  const options = {};
  const valueOf = (i, name) => {
    if (i + 1 >= argv.length) throw new Error(`${name} needs a value`);
    return argv[i + 1];
  };
  const number = (text, name, min, max) => {
    if (!/^\d+$/.test(text) || Number(text) < min || Number(text) > max) {
      throw new Error(`${name} must be a whole number from ${min} to ${max}`);
    }
    return Number(text);
  };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    switch (arg) {
      case '--rest-port':
        options.restPort = number(valueOf(i, arg), arg, 0, 65535);
        i++;
        break;
      case '--socket-port':
        options.socketPort = number(valueOf(i, arg), arg, 0, 65535);
        i++;
        break;
      case '--host':
        options.host = valueOf(i, arg);
        i++;
        break;
      case '--data':
        options.dataDir = path.resolve(valueOf(i, arg));
        i++;
        break;
      case '--service-token':
        options.serviceToken = valueOf(i, arg);
        i++;
        break;
      case '--client-token':
        options.clientToken = valueOf(i, arg);
        i++;
        break;
      case '--ping-interval':
        options.pingInterval = number(valueOf(i, arg), arg, 1, 3600000);
        i++;
        break;
      case '--ping-timeout':
        options.pingTimeout = number(valueOf(i, arg), arg, 1, 3600000);
        i++;
        break;
      case '--tls-cert':
        options.tlsCert = path.resolve(valueOf(i, arg));
        i++;
        break;
      case '--tls-key':
        options.tlsKey = path.resolve(valueOf(i, arg));
        i++;
        break;
      case '--log-requests':
        options.logRequests = true;
        break;
      case '--help':
        options.help = true;
        break;
      default:
        throw new Error(`unknown option ${arg}`);
    }
  }
  if (Boolean(options.tlsCert) !== Boolean(options.tlsKey)) {
    throw new Error('--tls-cert and --tls-key go together');
  }
  return options;
}

async function main() {
  let options;
  try {
    options = parseArgs(process.argv.slice(2));
  } catch (err) {
    process.stderr.write(`${err.message}\n${USAGE}`);
    process.exit(2);
  }
  if (options.help) {
    process.stdout.write(USAGE);
    return;
  }
  // Loaded only now, so that a mistyped option is reported at once.
  const { startService } = require('./lib/service');
  let service;
  try {
    service = await startService(options);
  } catch (err) {
    process.stderr.write(`[relavo-service] ${err.message}\n`);
    process.exit(1);
  }
  const host = service.host;
  const scheme = service.tls ? 'https' : 'http';
  process.stderr.write(
    `[relavo-service] REST on ${scheme}://${host}:${service.restPort}/api, real-time channel on ${scheme}://${host}:${service.socketPort}/\n`,
  );
  // The one line on standard output; test fixtures wait for it.
  process.stdout.write(`READY rest=${service.restPort} socket=${service.socketPort}\n`);

  const stop = () => {
    service.close().then(() => process.exit(0));
  };
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
}

main();
