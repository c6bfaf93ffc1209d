'use strict';

const express = require('express');

function page(title, body) {
  return `<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${title} - Relavo</title>
<style>
  body { font-family: system-ui, sans-serif; margin: 0; color: #232d36; background: #f6f8f9; }
  header { background: #232d36; color: #fff; padding: 16px 32px; font-size: 20px; }
  header b { color: #7acb00; }
  main { max-width: 760px; margin: 32px auto; padding: 0 24px; line-height: 1.5; }
  a { color: #4e8a00; }
  .ok { color: #4e8a00; font-weight: bold; }
  nav a { margin-right: 16px; }
</style>
</head>
<body>
<header><b>Relavo</b> &middot; ${title}</header>
<main>
${body}
<hr>
<nav><a href="/">Home</a><a href="/Windows">Download</a><a href="/terms">Terms</a><a href="/contact">Contact</a><a href="/status">Status</a></nav>
</main>
</body>
</html>
`;
}

// The product web pages that the client opens in a browser. This is the
// local stand-in, so they only say what they are.
function buildPages({ startedAt, version }) {
  const router = express.Router({ caseSensitive: true, strict: true });
  const send = (res, title, body) => res.type('html').send(page(title, body));

  router.get('/', (req, res) =>
    send(res, 'Clipboard everywhere', '<p>Relavo keeps what you copy on one device ready on all the others.</p>'),
  );
  router.get('/terms', (req, res) =>
    send(
      res,
      'Terms and Conditions',
      '<h2>Terms and Conditions</h2>' +
        '<p>By using Relavo you agree to use the service lawfully and to keep your account password to yourself. ' +
        'Clips are stored for your account only and are removed when you delete them or your account.</p>' +
        '<p>Locked clips can only be read with your account password.</p>',
    ),
  );
  router.get('/contact', (req, res) =>
    send(
      res,
      'Contact us',
      '<h2>Contact us</h2><p>Questions, ideas or trouble with Relavo? Write to ' +
        '<a href="mailto:support@relavo.invalid">support@relavo.invalid</a>.</p>',
    ),
  );
  router.get('/Windows', (req, res) =>
    send(
      res,
      'Relavo for Windows',
      `<h2>Relavo for Windows</h2><p>The newest desktop client is version <b>${version()}</b>.</p>` +
        '<p>Download the installer and run it; your clips are waiting after you sign in.</p>',
    ),
  );
  router.get('/status', (req, res) => {
    const upSeconds = Math.round((Date.now() - startedAt) / 1000);
    send(
      res,
      'Service status',
      `<h2>Service status</h2><p class="ok">All systems operational</p>` +
        `<ul><li>REST API: operational</li><li>Real-time sync: operational</li></ul><p>Up for ${upSeconds} s.</p>`,
    );
  });
  return router;
}

module.exports = { buildPages };
