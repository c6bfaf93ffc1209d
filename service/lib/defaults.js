'use strict';

// Defaults of the command line. The two tokens match the desktop client's
// default build settings, so that a fresh checkout works without options.
const DEFAULTS = Object.freeze({
  host: '127.0.0.1',
  restPort: 6525,
  socketPort: 1233,
  dataDir: null,
  serviceToken: 'oFUwyYpeXx7WavR2OnSmSghdHreEN9',
  clientToken: 'o44npn4wM04OJqbrSa1GcWnuBJiN92Vog1vxUVHBLV3zZonGtKnvQ8wSVPMbc74n9EosDIaqoyQVsxxPrxFEjkm6xaApyliZrXqlAtmEFgUO55iATmoWX5grzdaO4gkfoyUexjbPdcXINeE8T7iYBQZYpAKKoPLNmiYOFMGs1ti7UkN6',
  pingInterval: 25000,
  pingTimeout: 5000,
  logRequests: false,
});

module.exports = { DEFAULTS };
