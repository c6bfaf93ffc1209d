'use strict';

// Defaults of the command line. The two tokens match the desktop client's
// default build settings, so that a fresh checkout works without options.
const DEFAULTS = Object.freeze({
  host: '127.0.0.1',
  restPort: 6525,
  socketPort: 1233,
  dataDir: null,
  serviceToken: 'rv-svc-7f3a9c2e4b1d48e6a5c0f9b2d7e1a384',
  clientToken: 'rv-cli-2c8e5a1f9d3b47c6b0e4a7f1c9d2e5b8',
  pingInterval: 25000,
  pingTimeout: 5000,
  logRequests: false,
});

module.exports = { DEFAULTS };
