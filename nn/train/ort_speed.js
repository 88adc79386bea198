// Runs an exported (plain) model through ONNX Runtime's Node binding, for speed and a cross-check.
//   npm install --prefix /tmp/ortnode onnxruntime-node@1.20.1 --ignore-scripts
//   NODE_PATH=/tmp/ortnode/node_modules node ort_speed.js model.onnx SIDE THREADS REPS [RAW]
// Prints the time of one run on a SIDE x SIDE input and megapixels per second. With RAW, the input
// is read from RAW.in.f32 (float32, 1 x SIDE x SIDE x 3) and the output written to RAW.out.f32.
const fs = require('fs');
const ort = require('onnxruntime-node');
(async () => {
  const [file, side, threads, reps, raw] =
      [process.argv[2], +process.argv[3], +process.argv[4], +process.argv[5], process.argv[6]];
  const sess = await ort.InferenceSession.create(file, {
    intraOpNumThreads: threads, interOpNumThreads: 1, graphOptimizationLevel: 'all'});
  let data;
  if (raw) {
    const b = fs.readFileSync(raw + '.in.f32');
    data = new Float32Array(b.buffer, b.byteOffset, b.length / 4);
  } else {
    data = new Float32Array(side * side * 3);
    for (let i = 0; i < data.length; i++) data[i] = ((i * 2654435761) >>> 0) / 4294967296;
  }
  const feeds = {[sess.inputNames[0]]: new ort.Tensor('float32', data, [1, side, side, 3])};
  let out = await sess.run(feeds);
  const t0 = Date.now();
  for (let r = 0; r < reps; r++) out = await sess.run(feeds);
  const ms = (Date.now() - t0) / Math.max(reps, 1);
  const o = out[sess.outputNames[0]];
  if (raw) fs.writeFileSync(raw + '.out.f32', Buffer.from(o.data.buffer, o.data.byteOffset, o.data.byteLength));
  console.log(JSON.stringify({dims: o.dims, ms, mpps: side * side / 1e6 / (ms / 1000),
                              inputs: sess.inputNames, outputs: sess.outputNames}));
})();
