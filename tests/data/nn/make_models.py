#!/usr/bin/python3
"""Writes the small ONNX models the AI-layer tests run, beside this script.

  identity.onnx         input float [1, S, S, 3] -> output, unchanged (S free)
  scale_half.onnx       input float [1, S, S, 3] -> output = input * 0.5
  two_copies.onnx       input float [1, S, S, 3] -> output float [1, S, S, 6], the input twice
  identity_f16.onnx     input float16 [N] -> output, unchanged
  six_dims.onnx         input float [1, 1, 1, 1, 1, 2] -> output, unchanged
  sequence_output.onnx  input float [2] -> output, a sequence holding the input

Run once with Debian's python3-onnx; the files are committed.
"""
import os

from onnx import OperatorSetIdProto, TensorProto, helper

here = os.path.dirname(os.path.abspath(__file__))


def save(name, nodes, inputs, outputs, initializers=()):
    graph = helper.make_graph(nodes, name, inputs, outputs, initializer=list(initializers))
    opset = OperatorSetIdProto()
    opset.version = 17
    model = helper.make_model(graph, producer_name="tests", opset_imports=[opset])
    model.ir_version = 8
    with open(os.path.join(here, name + ".onnx"), "wb") as f:
        f.write(model.SerializeToString())


nhwc = [1, "S", "S", 3]
save("identity", [helper.make_node("Identity", ["input"], ["output"])],
     [helper.make_tensor_value_info("input", TensorProto.FLOAT, nhwc)],
     [helper.make_tensor_value_info("output", TensorProto.FLOAT, nhwc)])
save("scale_half", [helper.make_node("Mul", ["input", "half"], ["output"])],
     [helper.make_tensor_value_info("input", TensorProto.FLOAT, nhwc)],
     [helper.make_tensor_value_info("output", TensorProto.FLOAT, nhwc)],
     [helper.make_tensor("half", TensorProto.FLOAT, [], [0.5])])
save("two_copies", [helper.make_node("Concat", ["input", "input"], ["output"], axis=3)],
     [helper.make_tensor_value_info("input", TensorProto.FLOAT, nhwc)],
     [helper.make_tensor_value_info("output", TensorProto.FLOAT, [1, "S", "S", 6])])
save("identity_f16", [helper.make_node("Identity", ["input"], ["output"])],
     [helper.make_tensor_value_info("input", TensorProto.FLOAT16, ["N"])],
     [helper.make_tensor_value_info("output", TensorProto.FLOAT16, ["N"])])
save("six_dims", [helper.make_node("Identity", ["input"], ["output"])],
     [helper.make_tensor_value_info("input", TensorProto.FLOAT, [1, 1, 1, 1, 1, 2])],
     [helper.make_tensor_value_info("output", TensorProto.FLOAT, [1, 1, 1, 1, 1, 2])])
save("sequence_output", [helper.make_node("SequenceConstruct", ["input"], ["output"])],
     [helper.make_tensor_value_info("input", TensorProto.FLOAT, [2])],
     [helper.make_tensor_sequence_value_info("output", TensorProto.FLOAT, [2])])
