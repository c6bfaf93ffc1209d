'use strict';

const fs = require('node:fs');
const http = require('node:http');
const https = require('node:https');
const express = require('express');
const { Store } = require('./store');
const { Realtime } = require('./realtime');
const { buildApi } = require('./api');
const { buildDev } = require('./dev');
const { buildPages } = require('./pages');
const { FaultPlan } = require('./faults');
const { RequestLog } = require('./request_log');
const { RequestError, Unauthorized } = require('./input');
const { fail } = require('./json');
const { TEXT } = require('./messages');
const { DEFAULTS } = require('./defaults');


function errorHandler(ctx) {
  // Express recognises an error handler by its four parameters.
  // eslint-disable-next-line no-unused-vars
  return (err, req, res, next) => {
    if (res.headersSent) {
      res.destroy();
      return;
    }
    if (err instanceof Unauthorized) {
      res.status(401).end();
      return;
    }
    if (err instanceof RequestError) {
      fail(res, err.message, null, err.httpStatus);
      return;
    }
    // Body parser refusals carry their own status.
    if (err && err.type === 'entity.too.large') {
      fail(res, TEXT.tooLarge, null, 413);
      return;
    }
    if (err && err.type === 'entity.parse.failed') {
      fail(res, TEXT.badJson, null, 400);
      return;
    }
    if (err && Number.isInteger(err.status) && err.status >= 400 && err.status < 500) {
      fail(res, err.expose ? err.message : 'Bad Request', null, err.status);
      return;
    }
    ctx.log(`error in ${req.method} ${req.path}: ${err && err.stack ? err.stack : err}`);
    fail(res, TEXT.internal, null, 500);
  };
}

function listen(server, port, host) {
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      server.off('error', reject);
      resolve(server.address().port);
    });
  });
}

// Starts the REST port and the real-time port. Resolves once both listen.
async function startService(options = {}) {
  const opts = { ...DEFAULTS, ...options };
  const log = opts.log || ((line) => process.stderr.write(`[relavo-service] ${line}\n`));

  const store = new Store({ dataDir: opts.dataDir, log, clock: opts.clock });
  store.open();

  // Both ports speak TLS when given a certificate and its key.
  const tls = opts.tlsCert ? { cert: fs.readFileSync(opts.tlsCert), key: fs.readFileSync(opts.tlsKey) } : null;

  const realtime = new Realtime({
    tls,
    host: opts.host,
    port: opts.socketPort,
    pingInterval: opts.pingInterval,
    pingTimeout: opts.pingTimeout,
    log,
  });

  let restPort = null;
  const ctx = {
    store,
    realtime,
    log,
    serviceToken: opts.serviceToken,
    clientToken: opts.clientToken,
    faults: new FaultPlan(),
    requests: new RequestLog(),
    restPort: () => restPort,
  };

  const app = express();
  app.set('x-powered-by', false);
  app.set('case sensitive routing', true);
  app.set('strict routing', true);
  if (opts.logRequests) {
    app.use((req, res, next) => {
      const started = Date.now();
      res.on('finish', () => log(`${req.method} ${req.path} -> ${res.statusCode} (${Date.now() - started} ms)`));
      next();
    });
  }
  app.use('/dev', buildDev(ctx));
  // The request log comes before the injected faults, so that a test also sees what the client
  // sent for a request whose answer was faulted.
  app.use('/api', express.raw({ type: () => true, limit: '16mb' }), ctx.requests.middleware());
  app.use(ctx.faults.middleware());
  app.use('/api', buildApi(ctx));
  app.use(buildPages({ startedAt: Date.now(), version: () => (store.state.updateOffer ? store.state.updateOffer.version : '4.0.1') }));
  app.use((req, res) => res.status(404).type('text/plain').send('Not found\n'));
  app.use(errorHandler(ctx));

  const restServer = tls ? https.createServer(tls, app) : http.createServer(app);
  try {
    restPort = await listen(restServer, opts.restPort, opts.host);
  } catch (err) {
    throw new Error(`cannot listen for REST on ${opts.host}:${opts.restPort}: ${err.message}`);
  }
  let socketPort;
  try {
    socketPort = await realtime.listen();
  } catch (err) {
    restServer.close();
    throw new Error(`cannot listen for the real-time channel on ${opts.host}:${opts.socketPort}: ${err.message}`);
  }

  let closing = null;
  return {
    restPort,
    socketPort,
    tls: Boolean(tls),
    host: opts.host,
    store,
    realtime,
    ctx,
    close() {
      if (!closing) {
        closing = Promise.all([
          new Promise((resolve) => {
            restServer.close(() => resolve());
            restServer.closeAllConnections();
          }),
          realtime.close(),
        ]).then(() => ctx.faults.clear());
      }
      return closing;
    },
  };
}

module.exports = { startService };
